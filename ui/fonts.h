// Fonts named by face, size in points, weight and character set; every font
// of Lumora's windows is defined here, once.
#pragma once

#include <windows.h>

#include <cwchar>
#include <vector>

namespace lumora {

struct FontSpec {
  const wchar_t* face;
  int centipoints;  // 825 is 8.25 pt
  bool bold;
  BYTE charset;  // ARABIC_CHARSET (178) or ANSI_CHARSET (0)

  bool operator==(const FontSpec& other) const {
    return std::wcscmp(face, other.face) == 0 && centipoints == other.centipoints &&
           bold == other.bold && charset == other.charset;
  }
};

inline constexpr FontSpec kTahoma{L"Tahoma", 825, false, ARABIC_CHARSET};
inline constexpr FontSpec kTahomaBold{L"Tahoma", 900, true, ARABIC_CHARSET};
inline constexpr FontSpec kTahomaLargeBold{L"Tahoma", 975, true, ARABIC_CHARSET};
inline constexpr FontSpec kSans{L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET};
inline constexpr FontSpec kSansLargeBold{L"Microsoft Sans Serif", 975, true, ARABIC_CHARSET};
inline constexpr FontSpec kComicBold{L"Comic Sans MS", 825, true, ANSI_CHARSET};

// The font of controls that have none of their own; it must show Persian.
inline constexpr const FontSpec& kWindowDefaultFont = kTahoma;

// A font for the given dpi; the caller deletes it.
HFONT CreateDesignFont(const FontSpec& font, int dpi);

// The fonts of one window at its dpi, each made once whichever control asks
// for it, and deleted together.
class FontCache {
 public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() { Release(); }

  HFONT Font(const FontSpec& wanted, int dpi);
  void Release();

 private:
  struct Entry {
    FontSpec wanted;
    HFONT font;
  };
  std::vector<Entry> fonts_;
};

}  // namespace lumora
