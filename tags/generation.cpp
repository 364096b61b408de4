/*
 * Builds the tag text by two routes that share their joining. RunGenerationCommand goes straight
 * from the window to the output box, through CheckInputs and AddNameToTag. SelectedTags and
 * TagText split the same work, so a caller can choose among the tags in between. Both routes visit
 * rows in index order and join their blocks with AppendBlock.
 */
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
  // With the separator "," a text "a t," already ends in it and gains nothing; with "+" the text
  // "a t" gains one before "b t+c t".
  if (!tagText.empty() && !block.empty() && !tagText.ends_with(separator)) tagText += separator;
  tagText += block;
}

std::optional<std::u16string> CheckInputs(WindowOperations& window) {
  if (IsBlank(window.TitleText())) {
    window.ShowMessage(kMessageNoTitle, MessageIcon::Exclamation);
    window.FocusTitle();
    return std::nullopt;
  }
  std::u16string separator = window.SeparatorText();
  if (IsBlank(separator)) {
    window.ShowMessage(kMessageNoSeparator, MessageIcon::Exclamation);
    window.FocusSeparator();
    return std::nullopt;
  }
  if (window.SelectedCount() == 0) {
    window.ShowMessage(kMessageNoCategory, MessageIcon::None);
    window.FocusCategoryList();
    return std::nullopt;
  }
  return separator;
}

void RunGenerationCommand(WindowOperations& window) {
  // Emptied before any check, so a failed check never leaves old tags behind
  // and a new run replaces the previous text instead of adding to it.
  window.SetOutputText(u"");
  const std::optional<std::u16string> separator = CheckInputs(window);
  if (!separator) return;

  std::u16string tagText;
  for (int index = 0; index < kCategoryCount; ++index) {
    const std::optional<std::u16string_view> keywords = KeywordTemplate(index);
    // The template is tested first, so the window is not asked about a row without one.
    if (!keywords || !window.IsSelected(index)) continue;
    // The checked separator only joins blocks; inside a block AddNameToTag reads the window again.
    AppendBlock(tagText, AddNameToTag(window, *keywords, kItemSeparator), *separator);
  }
  window.SetOutputText(tagText);
}

std::vector<Tag> SelectedTags(WindowOperations& window) {
  std::vector<Tag> tags;
  for (int index = 0; index < kCategoryCount; ++index) {
    const std::optional<std::u16string_view> keywords = KeywordTemplate(index);
    if (!keywords || !window.IsSelected(index)) continue;
    // Each keyword is a view into the row's template, not a copy.
    ForEachKeptItem(*keywords, [&](std::u16string_view item) { tags.push_back({index, item}); });
  }
  return tags;
}

std::u16string TagText(std::span<const Tag> tags, std::u16string_view title,
                       std::u16string_view separator) {
  std::u16string tagText, block;
  for (std::size_t first = 0; first < tags.size();) {
    block.clear();
    std::size_t next = first;
    // Only neighbours with the same row form a block, so a row's tags must stand together. Rows
    // {2, 2, 5} give two blocks, with first going 0, 2, 3.
    for (; next < tags.size() && tags[next].categoryIndex == tags[first].categoryIndex; ++next) {
      AppendTag(block, tags[next].keyword, title, separator);
    }
    DropTrailing(block, kItemSeparator);
    AppendBlock(tagText, block, separator);
    first = next;
  }
  return tagText;
}

}  // namespace lumora
