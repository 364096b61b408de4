#include "core/same_tag.h"

namespace lumora {
namespace {

bool IsSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\u00A0' || unit == u'\u200C' ||
         unit == u'\u202F';
}

// Marks and controls a name may hold or not, the same tag either way.
bool IsLeftOut(char16_t unit) {
  return (unit >= u'\u064B' && unit <= u'\u065F') || unit == u'\u0670' || unit == u'\u0640' ||
         unit == u'\u200D' || unit == u'\u200E' || unit == u'\u200F' || unit == u'\u061C' ||
         (unit >= u'\u202A' && unit <= u'\u202E') || (unit >= u'\u2066' && unit <= u'\u2069') ||
         unit == u'\uFEFF';
}

char16_t KeyLetter(char16_t unit) {
  switch (unit) {
    case u'\u064A':  // Arabic yeh
    case u'\u0649':  // alef maksura
      return u'\u06CC';
    case u'\u0643':  // Arabic kaf
    case u'\u06AA':  // swash kaf
      return u'\u06A9';
    case u'\u06C0':  // heh with yeh above: heh, its mark left out as هٔ's is
      return u'\u0647';
    default:
      break;
  }
  if (unit >= u'\u06F0' && unit <= u'\u06F9') return static_cast<char16_t>(u'0' + unit - u'\u06F0');
  if (unit >= u'\u0660' && unit <= u'\u0669') return static_cast<char16_t>(u'0' + unit - u'\u0660');
  return unit;
}

}  // namespace

std::u16string SameTagKey(std::u16string_view name) {
  std::u16string key;
  key.reserve(name.size());
  bool space = false;
  for (const char16_t unit : name) {
    if (IsLeftOut(unit)) continue;
    if (IsSpace(unit)) {
      space = !key.empty();
      continue;
    }
    if (space) key += u' ';
    space = false;
    key += KeyLetter(unit);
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

}  // namespace lumora
