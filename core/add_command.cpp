#include "core/add_command.h"

#include "core/catalogue.h"
#include "core/pipeline.h"

namespace lumora {
std::vector<int> ChosenRows(FrontEnd& frontEnd) {
  std::vector<int> rows;
  for (int index = 0; index < kCategoryCount; ++index) {
    if (KeywordTemplate(index) && frontEnd.IsSelected(index)) rows.push_back(index);
  }
  return rows;
}

std::vector<Tag> SelectedTags(FrontEnd& frontEnd) {
  std::vector<Tag> tags;
  for (int index : ChosenRows(frontEnd)) {
    ForEachKeptItem(*KeywordTemplate(index), [&](std::u16string_view item) {
      tags.push_back({index, item});
    });
  }
  return tags;
}

void RunAddCommand(FrontEnd& frontEnd) {
  // Emptied before any check, so a failed check never leaves old tags behind
  // and a new run replaces the previous text instead of adding to it.
  frontEnd.SetOutputText(u"");
  const std::u16string title = frontEnd.TitleText();
  TagRequest request;
  request.separator = frontEnd.SeparatorText();
  if (frontEnd.SelectedCount() > 0) {
    request.rows = ChosenRows(frontEnd);
    // Only the heading row is chosen: a choice, which gives no tags.
    if (request.rows.empty()) request.rows.push_back(kHeadingRow);
  }
  // Plain text only: the window links no other destination's rules.
  TagPipeline pipeline(std::move(request), MakePlainProfile);
  const TagResult& result = pipeline.Run(title);
  if (!result.failed) {
    frontEnd.SetOutputText(pipeline.Text());
    return;
  }
  frontEnd.ShowMessage(result.failed->message, result.failed->icon);
  switch (result.failed->focus) {
    case Focus::Title:
      frontEnd.FocusTitle();
      break;
    case Focus::Separator:
      frontEnd.FocusSeparator();
      break;
    case Focus::CategoryList:
      frontEnd.FocusCategoryList();
      break;
  }
}

}  // namespace lumora
