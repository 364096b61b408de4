/*
 * Makes fonts from definitions and keeps one per definition until Release deletes them.
 */
#include "win32/fonts.h"

namespace lumora {

// 825 centipoints at 96 dpi give -11; the minus sign asks for character height, not cell height.
HFONT CreateDesignFont(const FontDefinition& font, int dpi) {
  // Character height in pixels: points x dpi / 72, rounded as Windows does.
  const int height = -MulDiv(font.centipoints, dpi, 7200);
  return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                     font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, font.face);
}

// The dpi is not part of the match, so one cache serves one dpi.
HFONT FontCache::Font(const FontDefinition& wanted, int dpi) {
  for (const Entry& entry : fonts_) {
    if (entry.wanted == wanted) return entry.font;
  }
  HFONT font = CreateDesignFont(wanted, dpi);
  fonts_.push_back({wanted, font});
  return font;
}

void FontCache::Release() {
  for (const Entry& entry : fonts_) DeleteObject(entry.font);
  fonts_.clear();
}

}  // namespace lumora
