/*
 * Turns a table of control descriptions into child windows, scaling each design rectangle to the
 * given dpi and sharing one font among controls that name the same FontSpec. The fonts stay in
 * fonts_ until Release deletes them.
 */
#include "ui/control_table.h"

namespace lumora {

// Only one level of frame is followed: a control at left 5 in a frame at left 10 lands at 15, even
// if that frame names another. An unknown frameId leaves the rectangle as it was.
DesignRect PlaceInWindow(std::span<const ControlSpec> table, const ControlSpec& control) {
  DesignRect rect = control.rect;
  if (control.frameId == 0) return rect;
  for (const ControlSpec& frame : table) {
    if (frame.id == control.frameId) {
      rect.left += frame.rect.left;
      rect.top += frame.rect.top;
      break;
    }
  }
  return rect;
}

// Fonts are matched by the address of their FontSpec, not its contents, so specs must outlive this
// object. The dpi is not part of the match: call Release before using another.
HFONT ControlFonts::FontFor(const FontSpec* wanted, int dpi) {
  if (wanted == nullptr) wanted = &kWindowDefaultFont;
  for (const auto& [known, font] : fonts_) {
    if (known == wanted) return font;
  }
  HFONT font = CreateDesignFont(*wanted, dpi);
  fonts_.emplace_back(wanted, font);
  return font;
}

void ControlFonts::CreateControls(HWND parent, std::span<const ControlSpec> table, int dpi) {
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  for (const ControlSpec& control : table) {
    const RECT rect = ScaleRect(PlaceInWindow(table, control), dpi);
    HWND hwnd = CreateWindowExW(control.exStyle, control.className, control.text,
                                WS_CHILD | WS_VISIBLE | control.style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                instance, nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.font, dpi)), FALSE);
  }
}

void ControlFonts::Release() {
  for (const auto& entry : fonts_) DeleteObject(entry.second);
  fonts_.clear();
}

}  // namespace lumora
