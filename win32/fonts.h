// Fonts named by face, size in points, weight and character set; every font
// of Lumora's windows is defined here, once.
#pragma once

#include <windows.h>

#include <cwchar>
#include <vector>

namespace lumora {

struct FontDefinition {
  const wchar_t* face;
  int centipoints;  // 825 is 8.25 pt
  bool bold;
  BYTE charset;  // ARABIC_CHARSET (178) or ANSI_CHARSET (0)

  bool operator==(const FontDefinition& other) const {
    return std::wcscmp(face, other.face) == 0 && centipoints == other.centipoints &&
           bold == other.bold && charset == other.charset;
  }
};

inline constexpr FontDefinition kTahoma{L"Tahoma", 825, false, ARABIC_CHARSET};
inline constexpr FontDefinition kTahomaBold{L"Tahoma", 900, true, ARABIC_CHARSET};
inline constexpr FontDefinition kTahomaLargeBold{L"Tahoma", 975, true, ARABIC_CHARSET};
inline constexpr FontDefinition kSans{L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET};
inline constexpr FontDefinition kSansLargeBold{L"Microsoft Sans Serif", 975, true, ARABIC_CHARSET};
inline constexpr FontDefinition kComicBold{L"Comic Sans MS", 825, true, ANSI_CHARSET};

// The font of controls that have none of their own; it must show Persian.
inline constexpr const FontDefinition& kWindowDefaultFont = kTahoma;

// A font for the given dpi; the caller deletes it.
HFONT CreateDesignFont(const FontDefinition& font, int dpi);

// The fonts of one window at its dpi, each made once whichever control asks
// for it, and deleted together.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() { Release(); }

  HFONT Font(const FontDefinition& wanted, int dpi);
  void Release();

 private:
  struct Entry {
    FontDefinition wanted;
    HFONT font;
  };
  std::vector<Entry> fonts_;
};

}  // namespace lumora
