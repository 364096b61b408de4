// The tag list builder: one keyword template expanded into a tag block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tags/window_operations.h"

namespace lumora {

// Calls visit(item) for every non-empty "+"-separated item of a keyword
// template, in order and unchanged (spaces and repeats kept): one per tag.
template <typename Visit>
void ForEachKeptItem(std::u16string_view keywords, Visit&& visit) {
  std::size_t start = 0;
  while (start <= keywords.size()) {
    std::size_t end = keywords.find(u'+', start);
    if (end == std::u16string_view::npos) end = keywords.size();
    if (end > start) visit(keywords.substr(start, end - start));
    start = end + 1;
  }
}

// The kept items of a keyword template, as a list.
std::vector<std::u16string_view> KeptItems(std::u16string_view keywords);

// Appends one tag: the item, a space, the title and the separator.
void AppendTag(std::u16string& text, std::u16string_view item, std::u16string_view title,
               std::u16string_view separator);

// Drops the block's last character if it equals the whole of `trimmed` (so a
// text longer than one character, or an empty one, never matches).
void DropTrailing(std::u16string& block, std::u16string_view trimmed);

// For every kept item of the keyword template appends its tag, reading the
// title and then the separator from the window for each such item; then
// drops the block's last character if it is `trimmed`. (The builder's
// sTemplateTagsList and Sep.)
std::u16string AddNameToTag(WindowOperations& window, std::u16string_view keywordTemplate,
                            std::u16string_view trimmed);

}  // namespace lumora
