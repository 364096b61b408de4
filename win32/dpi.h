// Layouts are designed in pixels at 96 dpi and scaled to the screen's dpi.
#pragma once

#include <windows.h>

namespace lumora {

inline constexpr int kDesignDpi = 96;

// The screen's logical dpi, read once per window.
int ScreenDpi();

inline int ScaleToDpi(int designPixels, int dpi) { return MulDiv(designPixels, dpi, kDesignDpi); }

// A design rectangle (left, top, width, height) at the given dpi.
struct DesignRect {
  int left, top, width, height;
};
RECT ScaleRect(const DesignRect& rect, int dpi);

// Size of the whole window for a client area of the given design size.
SIZE WindowSizeForClient(int designWidth, int designHeight, DWORD style, DWORD exStyle, int dpi);

}  // namespace lumora
