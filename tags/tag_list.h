// The tag list builder: one keyword template expanded into a tag block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tags/window_operations.h"

namespace lumora {

// The non-empty "+"-separated items of a keyword template, in order and
// unchanged (spaces and repeats kept): one per tag.
std::vector<std::u16string_view> KeptItems(std::u16string_view keywords);

// For every non-empty "+"-separated item of sTemplateTagsList appends
// "item title separator", reading the title and then the separator from the
// window for each such item. Then drops the block's last character if it
// equals the whole of Sep (so a Sep longer than one character, or an empty
// one, never matches).
std::u16string AddNameToTag(WindowOperations& window,
                            std::u16string_view sTemplateTagsList,
                            std::u16string_view Sep);

}  // namespace lumora
