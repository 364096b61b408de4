#include "ui/fonts.h"

namespace lumora {

HFONT CreateDesignFont(const FontSpec& spec, int dpi) {
  // Character height in pixels: points x dpi / 72, rounded as Windows does.
  const int height = -MulDiv(spec.centipoints, dpi, 7200);
  return CreateFontW(height, 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     spec.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, spec.face);
}

}  // namespace lumora
