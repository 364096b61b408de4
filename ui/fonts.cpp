#include "ui/fonts.h"

namespace lumora {

HFONT CreateDesignFont(const FontSpec& font, int dpi) {
  // Character height in pixels: points x dpi / 72, rounded as Windows does.
  const int height = -MulDiv(font.centipoints, dpi, 7200);
  return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, font.face);
}

}  // namespace lumora
