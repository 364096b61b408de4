/*
 * Turns a keyword template into one block of text: ForEachKeptItem splits it, AppendTag writes
 * each item, and DropTrailing trims the end once.
 */
#include "tags/tag_list.h"

namespace lumora {

std::vector<std::u16string_view> KeptItems(std::u16string_view keywords) {
  // The items are views into the caller's text, which must outlive the list.
  std::vector<std::u16string_view> items;
  ForEachKeptItem(keywords, [&](std::u16string_view item) { items.push_back(item); });
  return items;
}

void AppendTag(std::u16string& text, std::u16string_view item, std::u16string_view title,
               std::u16string_view separator) {
  text.append(item).append(1, u' ').append(title).append(separator);
}

void DropTrailing(std::u16string& block, std::u16string_view trimmed) {
  // The empty test comes first, as size() - 1 would wrap round.
  if (!block.empty() && std::u16string_view(block).substr(block.size() - 1) == trimmed) {
    block.pop_back();
  }
}

std::u16string AddNameToTag(WindowOperations& window, std::u16string_view keywordTemplate,
                            std::u16string_view trimmed) {
  std::u16string block;
  ForEachKeptItem(keywordTemplate, [&](std::u16string_view item) {
    // Read afresh for every tag, as the window holds them now.
    const std::u16string title = window.TitleText();
    const std::u16string separator = window.SeparatorText();
    AppendTag(block, item, title, separator);
  });
  // For "a++b", title "t" and separator "+", the block "a t+b t+" becomes "a t+b t".
  DropTrailing(block, trimmed);
  return block;
}

}  // namespace lumora
