#include "core/same_tag.h"

#include <algorithm>

namespace lumora {
namespace {

// The rules, one a line: the code units from `first` to `last` become `to`
// (0: left out, 0x20: a space), or, with `shift`, `to` and those after it.
// The plugin's build reads these lines to give its server the same key
// (wordpress/CMakeLists.txt): keep each rule on one line, in this form.
struct Rule {
  char16_t first, last, to;
  bool shift;
};
// clang-format off
constexpr Rule kRules[] = {
    {0x0649, 0x0649, 0x06CC, 0},  // alef maksura: Farsi yeh
    {0x064A, 0x064A, 0x06CC, 0},  // Arabic yeh: Farsi yeh
    {0x0643, 0x0643, 0x06A9, 0},  // Arabic kaf: keheh
    {0x06AA, 0x06AA, 0x06A9, 0},  // swash kaf: keheh
    {0x06C0, 0x06C0, 0x0647, 0},  // heh with yeh above: heh (هٔ's hamza is a mark)
    {0x06F0, 0x06F9, 0x0030, 1},  // Persian digits: Latin
    {0x0660, 0x0669, 0x0030, 1},  // Arabic-Indic digits: Latin
    {0x064B, 0x065F, 0x0000, 0},  // vowel marks and hamza above
    {0x0670, 0x0670, 0x0000, 0},  // superscript alef
    {0x0640, 0x0640, 0x0000, 0},  // tatweel
    {0x200D, 0x200F, 0x0000, 0},  // zero-width joiner, left-to-right and right-to-left marks
    {0x061C, 0x061C, 0x0000, 0},  // Arabic letter mark
    {0x202A, 0x202E, 0x0000, 0},  // bidi embeddings and overrides
    {0x2066, 0x2069, 0x0000, 0},  // bidi isolates
    {0xFEFF, 0xFEFF, 0x0000, 0},  // zero-width no-break space
    {0x200C, 0x200C, 0x0020, 0},  // zero-width non-joiner: a space
    {0x0009, 0x0009, 0x0020, 0},  // tab
    {0x00A0, 0x00A0, 0x0020, 0},  // no-break space
    {0x202F, 0x202F, 0x0020, 0},  // narrow no-break space
};
// clang-format on

char16_t KeyUnit(char16_t unit) {
  for (const Rule& rule : kRules) {
    if (unit >= rule.first && unit <= rule.last) {
      return rule.shift ? static_cast<char16_t>(rule.to + (unit - rule.first)) : rule.to;
    }
  }
  return unit;
}

}  // namespace

std::u16string SameTagKey(std::u16string_view name) {
  std::u16string key;
  key.reserve(name.size());
  bool space = false;
  for (const char16_t each : name) {
    const char16_t unit = KeyUnit(each);
    if (unit == 0) continue;
    if (unit == u' ') {
      space = !key.empty();
      continue;
    }
    if (space) key += u' ';
    space = false;
    key += unit;
  }
  return key;
}

bool InPersianLetters(std::u16string_view name) {
  for (const char16_t unit : name) {
    if (unit == u'\u064A' || unit == u'\u0649' || unit == u'\u0643' || unit == u'\u06AA' ||
        (unit >= u'\u0660' && unit <= u'\u0669')) {
      return false;
    }
  }
  return true;
}

std::vector<std::u16string> CommonSpellings(std::u16string_view name) {
  // Each choice maps some units to others; none: as it is.
  struct Choice {
    std::u16string_view from, to;  // from[i] becomes to[i]; a digit block by its first
  };
  static constexpr Choice kLetters[] = {{u"", u""},
                                        {u"\u064A\u0649\u0643\u06AA", u"\u06CC\u06CC\u06A9\u06A9"},
                                        {u"\u06CC\u0649\u06A9\u06AA", u"\u064A\u064A\u0643\u0643"}};
  static constexpr char16_t kDigits[] = {0, u'0', u'\u06F0', u'\u0660'};
  const auto digitOf = [](char16_t unit) -> int {
    for (const char16_t zero : {u'0', u'\u06F0', u'\u0660'}) {
      if (unit >= zero && unit <= zero + 9) return unit - zero;
    }
    return -1;
  };
  std::vector<std::u16string> spellings;
  for (const Choice& letters : kLetters) {
    for (const char16_t zero : kDigits) {
      for (const bool spaces : {false, true}) {
        std::u16string spelling(name);
        for (char16_t& unit : spelling) {
          if (const std::size_t at = letters.from.find(unit); at != std::u16string_view::npos) {
            unit = letters.to[at];
          } else if (const int digit = digitOf(unit); digit >= 0 && zero != 0) {
            unit = static_cast<char16_t>(zero + digit);
          } else if (unit == u'\u200C' && spaces) {
            unit = u' ';
          }
        }
        if (spelling != name &&
            std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
          spellings.push_back(std::move(spelling));
        }
      }
    }
  }
  return spellings;
}

}  // namespace lumora
