/*
 * Gathers what the header's templates hand out piece by piece into a list or a string.
 */
#include "core/tag_list.h"

namespace lumora {

// The items are views into keywords, so its text must outlive the list.
std::vector<std::u16string_view> KeptItems(std::u16string_view keywords) {
  std::vector<std::u16string_view> items;
  ForEachKeptItem(keywords, [&](std::u16string_view item) { items.push_back(item); });
  return items;
}

std::u16string TagText(std::span<const Tag> tags, std::u16string_view title,
                       std::u16string_view separator) {
  std::u16string text;
  WriteTagText(tags, title, separator, [&](std::u16string_view piece) { text.append(piece); });
  return text;
}

}  // namespace lumora
