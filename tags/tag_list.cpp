#include "tags/tag_list.h"

namespace lumora {

std::u16string AddNameToTag(WindowOperations& window,
                            std::u16string_view sTemplateTagsList,
                            std::u16string_view Sep) {
  std::u16string block;
  std::size_t start = 0;
  while (start <= sTemplateTagsList.size()) {
    std::size_t end = sTemplateTagsList.find(u'+', start);
    if (end == std::u16string_view::npos) end = sTemplateTagsList.size();
    const std::u16string_view item = sTemplateTagsList.substr(start, end - start);
    if (!item.empty()) {
      const std::u16string title = window.TitleText();
      const std::u16string separator = window.SeparatorText();
      block.append(item).append(1, u' ').append(title).append(separator);
    }
    start = end + 1;
  }
  if (!block.empty() && std::u16string_view(block).substr(block.size() - 1) == Sep) {
    block.pop_back();
  }
  return block;
}

}  // namespace lumora
