#include "core/add_command.h"

#include "core/catalogue.h"
#include "core/texts.h"

namespace lumora {
namespace {

// Only U+0020 counts as blank here; tabs and other spaces are kept as text.
bool IsBlank(std::u16string_view text) {
  return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

}  // namespace

std::optional<BoxTexts> CheckInputs(FrontEnd& frontEnd) {
  BoxTexts boxes{frontEnd.TitleText(), {}};
  if (IsBlank(boxes.title)) {
    frontEnd.ShowMessage(kMessageNoTitle, MessageIcon::Exclamation);
    frontEnd.FocusTitle();
    return std::nullopt;
  }
  boxes.separator = frontEnd.SeparatorText();
  if (IsBlank(boxes.separator)) {
    frontEnd.ShowMessage(kMessageNoSeparator, MessageIcon::Exclamation);
    frontEnd.FocusSeparator();
    return std::nullopt;
  }
  if (frontEnd.SelectedCount() == 0) {
    frontEnd.ShowMessage(kMessageNoCategory, MessageIcon::None);
    frontEnd.FocusCategoryList();
    return std::nullopt;
  }
  return boxes;
}

std::vector<Tag> SelectedTags(FrontEnd& frontEnd) {
  std::vector<Tag> tags;
  for (int index = 0; index < kCategoryCount; ++index) {
    const std::optional<std::u16string_view> keywords = KeywordTemplate(index);
    if (!keywords || !frontEnd.IsSelected(index)) continue;
    ForEachKeptItem(*keywords, [&](std::u16string_view item) { tags.push_back({index, item}); });
  }
  return tags;
}

void RunAddCommand(FrontEnd& frontEnd) {
  // Emptied before any check, so a failed check never leaves old tags behind
  // and a new run replaces the previous text instead of adding to it.
  frontEnd.SetOutputText(u"");
  const std::optional<BoxTexts> boxes = CheckInputs(frontEnd);
  if (!boxes) return;
  frontEnd.SetOutputText(TagText(SelectedTags(frontEnd), boxes->title, boxes->separator));
}

}  // namespace lumora
