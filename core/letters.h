// Persian letters as Persian keyboards type them. The built-in texts write
// yeh as ARABIC LETTER YEH (U+064A); most keyboards today type FARSI YEH
// (U+06CC), and a search typed with one does not match tags written with the
// other.
#pragma once

#include <string>
#include <vector>

#include "core/tag_list.h"

namespace lumora {

// FARSI YEH for ARABIC LETTER YEH and ALEF MAKSURA, KEHEH for ARABIC LETTER
// KAF; every other code unit unchanged.
constexpr char16_t PersianLetter(char16_t unit) {
  switch (unit) {
    case u'\u064A':
    case u'\u0649':
      return u'\u06CC';
    case u'\u0643':
      return u'\u06A9';
    default:
      return unit;
  }
}

// Writes the whole text with Persian letters, in place (lengths unchanged).
void UsePersianLetters(std::u16string& text);

// Writes every tag's keyword with Persian letters: the keywords' new texts
// are kept in `keywords`, which the tags point into. Letters change one code
// unit at a time, so a tag text made of them is the text made with Persian
// letters as a whole.
void UsePersianLetters(std::vector<Tag>& tags, std::vector<std::u16string>& keywords);

}  // namespace lumora
