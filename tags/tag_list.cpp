#include "tags/tag_list.h"

namespace lumora {

std::vector<std::u16string_view> KeptItems(std::u16string_view keywords) {
  std::vector<std::u16string_view> items;
  std::size_t start = 0;
  while (start <= keywords.size()) {
    std::size_t end = keywords.find(u'+', start);
    if (end == std::u16string_view::npos) end = keywords.size();
    if (end > start) items.push_back(keywords.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::u16string AddNameToTag(WindowOperations& window, std::u16string_view sTemplateTagsList,
                            std::u16string_view Sep) {
  std::u16string block;
  for (std::u16string_view item : KeptItems(sTemplateTagsList)) {
    // Read afresh for every tag, as the window holds them now.
    const std::u16string title = window.TitleText();
    const std::u16string separator = window.SeparatorText();
    block.append(item).append(1, u' ').append(title).append(separator);
  }
  if (!block.empty() && std::u16string_view(block).substr(block.size() - 1) == Sep) {
    block.pop_back();
  }
  return block;
}

}  // namespace lumora
