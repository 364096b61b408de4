#include "tags/generation.h"

#include <string>

#include "tags/catalogue.h"
#include "tags/tag_list.h"

namespace lumora {
namespace {

// Only U+0020 counts as blank here; tabs and other spaces are kept as text.
bool IsBlank(std::u16string_view text) {
  return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

}  // namespace

void AppendBlock(std::u16string& tagText, std::u16string_view block,
                 std::u16string_view separator) {
  if (!tagText.empty() && !block.empty() && !tagText.ends_with(separator)) tagText += separator;
  tagText += block;
}

void RunGenerationCommand(WindowOperations& window) {
  // Emptied before any check, so a failed check never leaves old tags behind
  // and a new run replaces the previous text instead of adding to it.
  window.SetOutputText(u"");

  if (IsBlank(window.TitleText())) {
    window.ShowMessage(kMessageNoTitle, MessageIcon::Exclamation);
    window.FocusTitle();
    return;
  }
  const std::u16string separator = window.SeparatorText();
  if (IsBlank(separator)) {
    window.ShowMessage(kMessageNoSeparator, MessageIcon::Exclamation);
    window.FocusSeparator();
    return;
  }
  if (window.SelectedCount() == 0) {
    window.ShowMessage(kMessageNoCategory, MessageIcon::None);
    window.FocusCategoryList();
    return;
  }

  std::u16string tagText;
  for (int index = 0; index < kCategoryCount; ++index) {
    const std::optional<std::u16string_view> keywords = KeywordTemplate(index);
    if (!keywords || !window.IsSelected(index)) continue;
    AppendBlock(tagText, AddNameToTag(window, *keywords, kItemSeparator), separator);
  }
  window.SetOutputText(tagText);
}

}  // namespace lumora
