/*
 * Swaps letters one code unit for one, in a single text or across a tag list whose changed
 * keywords move into storage the caller owns.
 */
#include "core/letters.h"

#include <algorithm>

namespace lumora {

void UsePersianLetters(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), PersianLetter);
}

void UsePersianLetters(std::vector<Tag>& tags, std::vector<std::u16string>& keywords) {
  keywords.clear();
  keywords.reserve(tags.size());  // the tags point into it
  for (Tag& tag : tags) {
    UsePersianLetters(keywords.emplace_back(tag.keyword));
    tag.keyword = keywords.back();
  }
}

}  // namespace lumora
