// The category catalogue: the rows of the category list and their keyword
// templates. The built-in one is constant data compiled into the program; the
// pipeline takes any catalogue as a value.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/tag_list.h"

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

// One row of the category list.
struct CatalogueRow {
  std::u16string_view display;                  // what the list shows
  std::string_view english;                     // a name for scripts; may be empty
  std::optional<std::u16string_view> keywords;  // "+"-separated (the built-in rows)
  std::span<const std::u16string_view> list{};  // or one keyword each (a keyword list's)
};

// The rows of the category list as a value over rows kept elsewhere: the
// built-in ones (constant data), or rows whose owner keeps them alive.
class Catalogue {
 public:
  constexpr explicit Catalogue(std::span<const CatalogueRow> rows) : rows_(rows) {}
  // The built-in catalogue, exactly as the window shows it.
  static const Catalogue& BuiltIn();

  int size() const { return static_cast<int>(rows_.size()); }
  const CatalogueRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  // Calls visit(keyword) for each keyword of a row that gives a tag, in order.
  template <typename Visit>
  void ForEachKeyword(int index, Visit&& visit) const {
    const CatalogueRow& each = row(index);
    if (each.keywords) ForEachKeptItem(*each.keywords, visit);
    for (const std::u16string_view keyword : each.list) {
      if (!keyword.empty()) visit(keyword);
    }
  }
  // The row a typed name stands for: its index, its English name in any
  // case, or its display text as Persian keyboards type it (either yeh,
  // either kaf, a zero-width non-joiner for a space).
  std::optional<int> Find(std::u16string_view name) const;

 private:
  std::span<const CatalogueRow> rows_;
};

// A name as a Persian keyboard may type it, one way: FARSI YEH for either
// yeh, KEHEH for either kaf, a space for a zero-width non-joiner. Two rows
// whose names fold alike could not be told apart.
std::u16string FoldedName(std::u16string_view name);

// The row that a name typed by a person stands for: its index ("0" to "20"),
// its English name in any case, or its display text as Persian keyboards
// type it (either yeh or alef maksura for yeh, either kaf, a zero-width
// non-joiner for a space). None when no row answers to it.
std::optional<int> FindCategory(std::u16string_view name);

}  // namespace lumora
