// The Add command: checks the inputs, then writes the tags of every selected
// category into the output box.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tags/window_operations.h"

namespace lumora {

// The messages of the failed checks, in the order the checks are made.
inline constexpr std::u16string_view kMessageNoTitle =
    u"لطفا ابتدا نام برنامه را وارد کرده سپس مجددا تلاش کنيد";
inline constexpr std::u16string_view kMessageNoSeparator = u"لطفا فيلد جدا کننده تگ ها را پر کنيد";
inline constexpr std::u16string_view kMessageNoCategory = u"لطفا يک موضوع را انتخاب کنيد";

// The "+" that separates template items; also what the builder trims.
inline constexpr std::u16string_view kItemSeparator = u"+";

// Appends one category's tag block to the tag text. A block that lost its
// trailing separator (the separator "+") gets it back between blocks, so the
// last tag of one category never fuses with the first tag of the next.
void AppendBlock(std::u16string& tagText, std::u16string_view block, std::u16string_view separator);

// Runs one press of the Add button against the window.
void RunGenerationCommand(WindowOperations& window);

// The Add command's checks, in its order: the first that fails shows its
// message and moves the focus, as a press of Add does. Gives the separator
// text that passed, or none.
std::optional<std::u16string> CheckInputs(WindowOperations& window);

// One tag of the tag text: the row it comes from and its keyword.
struct Tag {
  int categoryIndex;
  std::u16string_view keyword;
};

// The tags that the Add command writes for the rows selected in the window,
// in its visiting order; asks IsSelected once for each row with a template.
std::vector<Tag> SelectedTags(WindowOperations& window);

// The tag text of some of those tags, with one title and separator, built and
// joined as the Add command builds and joins it: each row's tags form one
// block that loses a final "+", and the blocks go through AppendBlock. For
// all the selected tags, once the checks have passed, it is the Add
// command's own text.
std::u16string TagText(std::span<const Tag> tags, std::u16string_view title,
                       std::u16string_view separator);

}  // namespace lumora
