/*
 * Converts design measures to the screen's pixels for placing controls and sizing windows.
 */
#include "win32/dpi.h"

namespace lumora {

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// Width scales apart from left, so equal design widths stay equal: at 120 dpi, left 39 and width
// 74 give 49 + 93 = 142.
RECT ScaleRect(const DesignRect& rect, int dpi) {
  const int left = ScaleToDpi(rect.left, dpi);
  const int top = ScaleToDpi(rect.top, dpi);
  return RECT{left, top, left + ScaleToDpi(rect.width, dpi), top + ScaleToDpi(rect.height, dpi)};
}

SIZE WindowSizeForClient(int designWidth, int designHeight, DWORD style, DWORD exStyle, int dpi) {
  RECT rect{0, 0, ScaleToDpi(designWidth, dpi), ScaleToDpi(designHeight, dpi)};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace lumora
