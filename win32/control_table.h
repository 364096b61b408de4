// Windows are built from tables of controls laid out in design pixels.
#pragma once

#include <windows.h>

#include <span>

#include "win32/dpi.h"
#include "win32/fonts.h"

namespace lumora {

// The style bits every label of Lumora carries: "&" is shown, not an
// accelerator.
inline constexpr DWORD kLabelStyle = SS_NOPREFIX;

struct ControlDefinition {
  int id;
  const wchar_t* className;
  const char16_t* text;
  DWORD style;  // WS_CHILD, WS_VISIBLE and WS_GROUP are added
  DWORD exStyle;
  DesignRect rect;             // from the client corner, or from the frame's outer corner
  int frameId;                 // 0 when the control stands in the window itself
  const FontDefinition* font;  // nullptr: the window's default font
};

// The design rectangle of a control in window coordinates.
DesignRect PlaceInWindow(std::span<const ControlDefinition> table,
                         const ControlDefinition& control);

// Creates the controls of a table in order, so table order is tab order.
// Each control is a group of its own: arrow keys never move the focus from
// one control to the next (onto a label, say); Tab does. A push button that
// gets the focus any way at all (Tab, a click, focus given back after a modal
// window) becomes the button that Enter presses.
void CreateControls(HWND parent, std::span<const ControlDefinition> table, int dpi,
                    FontCache& fonts);

}  // namespace lumora
