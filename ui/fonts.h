// Fonts named by face, size in points, weight and character set.
#pragma once

#include <windows.h>

namespace lumora {

struct FontSpec {
  const wchar_t* face;
  int centipoints;  // 825 is 8.25 pt
  bool bold;
  BYTE charset;  // ARABIC_CHARSET (178) or ANSI_CHARSET (0)
};

// The font of controls that have none of their own; it must show Persian.
inline constexpr FontSpec kWindowDefaultFont{L"Tahoma", 825, false, ARABIC_CHARSET};

// A font for the given dpi; the caller deletes it.
HFONT CreateDesignFont(const FontSpec& font, int dpi);

}  // namespace lumora
