// The category catalogue: the rows of the category list and their keyword
// templates. Constant data compiled into the program.
#pragma once

#include <optional>
#include <string_view>

namespace lumora {

inline constexpr int kCategoryCount = 21;

// The row shown as a heading of the shop rows; it has no template.
inline constexpr int kHeadingRow = 17;

// Text of the list row at a category index (0 to kCategoryCount - 1).
std::u16string_view DisplayText(int categoryIndex);

// Keyword template of a row: keywords separated by "+"; none for the heading.
std::optional<std::u16string_view> KeywordTemplate(int categoryIndex);

}  // namespace lumora
