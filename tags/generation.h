// The Add command: checks the inputs, then writes the tags of every selected
// category into the output box.
#pragma once

#include <string>
#include <string_view>

#include "tags/window_operations.h"

namespace lumora {

// The messages of the failed checks, in the order the checks are made.
inline constexpr std::u16string_view kMessageNoTitle =
    u"لطفا ابتدا نام برنامه را وارد کرده سپس مجددا تلاش کنيد";
inline constexpr std::u16string_view kMessageNoSeparator =
    u"لطفا فيلد جدا کننده تگ ها را پر کنيد";
inline constexpr std::u16string_view kMessageNoCategory =
    u"لطفا يک موضوع را انتخاب کنيد";

// The "+" that separates template items; also what the builder trims.
inline constexpr std::u16string_view kItemSeparator = u"+";

// Appends one category's tag block to the tag text. A block that lost its
// trailing separator (the separator "+") gets it back between blocks, so the
// last tag of one category never fuses with the first tag of the next.
void AppendBlock(std::u16string& tagText, std::u16string_view block,
                 std::u16string_view separator);

// Runs one press of the Add button against the window.
void RunGenerationCommand(WindowOperations& window);

}  // namespace lumora
