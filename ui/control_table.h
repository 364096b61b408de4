// Windows are built from tables of controls laid out in design pixels.
#pragma once

#include <windows.h>

#include <span>
#include <utility>
#include <vector>

#include "ui/dpi.h"
#include "ui/fonts.h"

namespace lumora {

struct ControlSpec {
  int id;
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;  // WS_CHILD and WS_VISIBLE are added
  DWORD exStyle;
  DesignRect rect;  // from the client corner, or from the frame's outer corner
  int frameId;      // 0 when the control stands in the window itself
  const FontSpec* font;  // nullptr: the window's default font
};

// The design rectangle of a control in window coordinates.
DesignRect PlaceInWindow(std::span<const ControlSpec> table, const ControlSpec& control);

// Creates the controls of a table in order (so table order is tab order) and
// owns their fonts for the window's lifetime.
class ControlFonts {
 public:
  ControlFonts() = default;
  ControlFonts(const ControlFonts&) = delete;
  ControlFonts& operator=(const ControlFonts&) = delete;
  ~ControlFonts() { Release(); }

  void CreateControls(HWND parent, std::span<const ControlSpec> table, int dpi);
  HFONT FontFor(const FontSpec* wanted, int dpi);
  void Release();

 private:
  std::vector<std::pair<const FontSpec*, HFONT>> fonts_;
};

}  // namespace lumora
