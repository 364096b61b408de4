/*
 * Turns a table of control definitions into live child windows. For each row the design rectangle
 * is moved out of its frame, scaled to the given dpi and used to create the control, which then
 * gets its font from the window's cache. Push buttons are also subclassed, so that gaining the
 * focus makes them the default button.
 */
#include "win32/control_table.h"

#include <commctrl.h>

#include <cwchar>

#include "win32/text.h"

namespace lumora {
namespace {

// Check boxes and group boxes share the button class, so the type bits must be compared as well.
bool IsPushButton(const ControlDefinition& control) {
  const DWORD kind = control.style & BS_TYPEMASK;
  return std::wcscmp(control.className, WC_BUTTONW) == 0 &&
         (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON);
}

// The dialog manager moves the default button when Tab brings the focus; a
// click or a focus restored after a modal window does not go through it, so
// the button tells it.
LRESULT CALLBACK PushButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
  if (message == WM_SETFOCUS) {
    // TRUE says that wParam is a window handle, not a direction to move in.
    SendMessageW(GetParent(button), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
  }
  return result;
}

}  // namespace

// A child at (7, 20) in a frame at (7, 7) comes out at (14, 27), its size unchanged. Frames
// resolve one level deep.
DesignRect PlaceInWindow(std::span<const ControlDefinition> table,
                         const ControlDefinition& control) {
  DesignRect rect = control.rect;
  if (control.frameId == 0) return rect;
  for (const ControlDefinition& frame : table) {
    if (frame.id == control.frameId) {
      rect.left += frame.rect.left;
      rect.top += frame.rect.top;
      break;
    }
  }
  return rect;
}

void CreateControls(HWND parent, std::span<const ControlDefinition> table, int dpi,
                    FontCache& fonts) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  for (const ControlDefinition& control : table) {
    // Controls are children of the window, not of their frame, so they need window coordinates.
    const RECT rect = ScaleRect(PlaceInWindow(table, control), dpi);
    HWND hwnd = CreateWindowExW(control.exStyle, control.className, AsWide(control.text),
                                WS_CHILD | WS_VISIBLE | WS_GROUP | control.style, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance,
                                nullptr);
    const FontDefinition& font = control.font != nullptr ? *control.font : kWindowDefaultFont;
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Font(font, dpi)), FALSE);
    if (IsPushButton(control)) SetWindowSubclass(hwnd, PushButtonProcedure, 0, 0);
  }
}

}  // namespace lumora
