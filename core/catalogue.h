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

// Short English name of a row ("games", "cd-dvd"), for scripts typed in
// Latin letters; the heading row's is "shop".
std::string_view EnglishName(int categoryIndex);

// The row that a name typed by a person stands for: its index ("0" to "20"),
// its English name in any case, or its display text as Persian keyboards
// type it (either yeh or alef maksura for yeh, either kaf, a zero-width
// non-joiner for a space). None when no row answers to it.
std::optional<int> FindCategory(std::u16string_view name);

}  // namespace lumora
