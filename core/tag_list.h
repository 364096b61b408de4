// The tag text builder: keyword templates expanded into tags, and tags joined
// into the tag text. The one place that writes tag text, for every front end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The "+" that separates template items; a block that ends in it loses it.
inline constexpr char16_t kItemSeparator = u'+';

// Calls visit(item) for every non-empty "+"-separated item of a keyword
// template, in order and unchanged (spaces and repeats kept): one per tag.
template <typename Visit>
void ForEachKeptItem(std::u16string_view keywords, Visit&& visit) {
  std::size_t start = 0;
  while (start <= keywords.size()) {
    std::size_t end = keywords.find(kItemSeparator, start);
    if (end == std::u16string_view::npos) end = keywords.size();
    if (end > start) visit(keywords.substr(start, end - start));
    start = end + 1;
  }
}

// The kept items of a keyword template, as a list.
std::vector<std::u16string_view> KeptItems(std::u16string_view keywords);

// One tag of the tag text: the row it comes from and its keyword.
struct Tag {
  int categoryIndex;
  std::u16string_view keyword;
};

// Where a keyword wants the title instead of after it and a space (a keyword
// list's "{title}"); the built-in keywords never hold it.
inline constexpr std::u16string_view kTitlePlaceholder = u"{title}";

// A keyword that holds the title: the text before it and after it.
struct PlacedKeyword {
  std::u16string_view before, after;
};
inline std::optional<PlacedKeyword> TitlePlace(std::u16string_view keyword) {
  const std::size_t at = keyword.find(kTitlePlaceholder);
  if (at == std::u16string_view::npos) return std::nullopt;
  return PlacedKeyword{keyword.substr(0, at), keyword.substr(at + kTitlePlaceholder.size())};
}

// Writes one tag without its separator through write(piece): the keyword, a
// space and the title, or the title in the keyword's place for it.
template <typename Write>
void WriteTag(const Tag& tag, std::u16string_view title, Write&& write) {
  if (const auto placed = TitlePlace(tag.keyword)) {
    write(placed->before);
    write(title);
    write(placed->after);
    return;
  }
  write(tag.keyword);
  write(std::u16string_view(u" "));
  write(title);
}

// Writes the tag text of these tags, piece by piece through write(piece):
// each tag is its keyword, a space, the title and the separator; the tags of
// one row form a block whose last character is dropped when it is "+". A
// block that does not end with the separator gets one before the next block,
// so the last tag of one row never fuses with the first of the next (with the
// "+" separator the window would otherwise write "a t+b t" as one run across
// rows). Holds no more than one tag at a time.
template <typename Write>
void WriteTagText(std::span<const Tag> tags, std::u16string_view title,
                  std::u16string_view separator, Write&& write) {
  std::u16string lastTag;  // a block's last tag, which may lose its "+"
  bool endsWithSeparator = true;
  for (std::size_t first = 0; first < tags.size();) {
    std::size_t end = first + 1;
    while (end < tags.size() && tags[end].categoryIndex == tags[first].categoryIndex) ++end;
    if (!endsWithSeparator) write(separator);
    for (std::size_t i = first; i + 1 < end; ++i) {
      WriteTag(tags[i], title, write);
      write(separator);
    }
    lastTag.clear();
    WriteTag(tags[end - 1], title, [&](std::u16string_view piece) { lastTag.append(piece); });
    lastTag.append(separator);
    if (lastTag.back() == kItemSeparator) lastTag.pop_back();
    write(std::u16string_view(lastTag));
    endsWithSeparator = lastTag.ends_with(separator);
    first = end;
  }
}

// The tag text of these tags as one string.
std::u16string TagText(std::span<const Tag> tags, std::u16string_view title,
                       std::u16string_view separator);

}  // namespace lumora
