// libFuzzer target: random templates, titles, separators and selections
// through the tag text builder, the WordPress, hashtag and YouTube profiles
// and the Add command, checking what must always hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/hashtag_letters.h"
#include "core/hashtags.h"
#include "core/pipeline.h"
#include "core/tag_list.h"
#include "core/texts.h"
#include "core/utf8.h"
#include "core/wordpress.h"

namespace {

class FuzzFrontEnd : public lumora::FrontEnd {
 public:
  std::u16string title, separator, output;
  std::set<int> rows;
  int messages = 0;
  std::u16string TitleText() override { return title; }
  std::u16string SeparatorText() override { return separator; }
  int SelectedCount() override { return static_cast<int>(rows.size()); }
  bool IsSelected(int index) override {
    if (index < 0 || index >= lumora::kCategoryCount || index == lumora::kHeadingRow) std::abort();
    return rows.contains(index);
  }
  void SetOutputText(std::u16string_view text) override { output = text; }
  void ShowMessage(std::u16string_view, lumora::MessageIcon) override { ++messages; }
  void FocusTitle() override {}
  void FocusSeparator() override {}
  void FocusCategoryList() override {}
};

void Check(bool holds) {
  if (!holds) std::abort();
}

// Input: selection bits (3 bytes), separator length (0-2), then UTF-16 units:
// separator, then title and template split at the first 0xFFFF.
std::u16string Units(const uint8_t* data, size_t size) {
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  return units;
}

// A hashtag every app reads whole: "#", then letters, digits, "_" between
// words and non-joiners between letters, at least one letter, no more than
// the longest.
void CheckHashtag(std::u16string_view hashtag) {
  Check(hashtag.starts_with(u'#'));
  std::vector<char32_t> points;
  lumora::ForEachPoint(hashtag.substr(1), [&](char32_t point) { points.push_back(point); });
  Check(!points.empty() && points.size() <= lumora::kLongestHashtag);
  Check(points.front() != U'_' && points.back() != U'_' && points.back() != 0x200C);
  bool letter = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const lumora::HashtagChar kind = lumora::HashtagCharOf(points[i]);
    letter = letter || kind == lumora::HashtagChar::Letter;
    if (points[i] == U'_') {
      Check(points[i + 1] != U'_');
    } else if (points[i] == 0x200C) {
      Check(i > 0 && lumora::HashtagCharOf(points[i - 1]) == lumora::HashtagChar::Letter &&
            lumora::HashtagCharOf(points[i + 1]) == lumora::HashtagChar::Letter);
    } else {
      Check(kind != lumora::HashtagChar::Other);
    }
  }
  Check(letter);
}

// Every tag of the row named or counted, through one destination's profile.
std::vector<std::u16string> Names(const std::u16string& keywords, const std::u16string& title,
                                  lumora::Destination destination) {
  const lumora::CatalogueRow rows[] = {{u"row", "", keywords}};
  const lumora::Catalogue catalogue(rows);
  lumora::TagRequest request;
  request.catalogue = &catalogue;
  request.rows = {0};
  request.destination = destination;
  lumora::TagPipeline pipeline(request);
  const lumora::TagResult& result = pipeline.Run(title);
  std::vector<std::u16string> names;
  if (result.failed) return names;
  Check(result.tags.size() + result.counts.leftOut + result.counts.leftOutByBudget ==
        result.counts.made);
  for (const lumora::NamedTag& tag : result.tags) {
    names.emplace_back();
    lumora::WriteName(tag, [&](std::u16string_view piece) { names.back().append(piece); });
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  FuzzFrontEnd window;
  for (int row = 0; row < lumora::kCategoryCount; ++row) {
    if (data[row / 8] & (1 << (row % 8))) window.rows.insert(row);
  }
  const size_t separatorLength = data[3] % 3;
  std::u16string units = Units(data + 4, size - 4);
  window.separator = units.substr(0, separatorLength);
  units.erase(0, std::min(separatorLength, units.size()));
  const size_t split = units.find(u'\xFFFF');
  window.title = units.substr(0, split);
  const std::u16string keywords = split == std::u16string::npos ? u"" : units.substr(split + 1);

  // The builder, on one row's template: one tag per non-empty item, of known
  // length, and the last character dropped only when it is "+".
  std::vector<lumora::Tag> items;
  lumora::ForEachKeptItem(keywords, [&](std::u16string_view item) { items.push_back({0, item}); });
  const std::u16string block = lumora::TagText(items, window.title, window.separator);
  std::u16string expected;
  for (const lumora::Tag& item : items) {
    expected.append(item.keyword).append(u" ").append(window.title).append(window.separator);
  }
  const bool trimmed = !expected.empty() && expected.back() == u'+';
  Check(block.size() == expected.size() - (trimmed ? 1 : 0));
  Check(expected.starts_with(block));

  // The WordPress profile: every name fits WordPress whole, has a slug of
  // its own, and holds nothing WordPress would rewrite or split at; every
  // tag is a name or counted as left out.
  const lumora::WordPressTags wordPress = lumora::ForWordPress(items, window.title);
  Check(wordPress.names.size() + wordPress.leftOut == items.size());
  std::set<std::string> slugs;
  for (const std::u16string& name : wordPress.names) {
    const lumora::WordPressSlug slug = lumora::SlugOf(name);
    Check(!slug.cut && name.size() <= 2 * lumora::kWordPressNameCharacters);
    Check(slug.text.empty() || slugs.insert(slug.text).second);
    Check(name.find_first_of(u",&<>\u066C\t\n\r") == std::u16string::npos);
    Check(!name.starts_with(u' ') && !name.ends_with(u' ') && name.find(u"  ") == name.npos);
  }

  // Hashtags that X and Telegram read whole, each once; YouTube's field
  // within its budget, with nothing that would split a tag or be refused.
  std::set<std::u16string> hashtags;
  for (const std::u16string& hashtag :
       Names(keywords, window.title, lumora::Destination::Hashtags)) {
    CheckHashtag(hashtag);
    Check(hashtags.insert(hashtag).second);
  }
  const std::vector<std::u16string> youTube =
      Names(keywords, window.title, lumora::Destination::YouTube);
  const std::vector<std::u16string_view> views(youTube.begin(), youTube.end());
  Check(lumora::YouTubeLength(views) <= lumora::kYouTubeBudget);
  for (const std::u16string& name : youTube) {
    Check(!name.empty() && name.find_first_of(u",<>") == std::u16string::npos);
  }

  // The command: a message or the tags of the selected rows, nothing fused.
  window.output = u"old";
  lumora::RunAddCommand(window);
  const bool blankTitle = window.title.find_first_not_of(u' ') == std::u16string::npos;
  const bool blankSeparator = window.separator.find_first_not_of(u' ') == std::u16string::npos;
  Check(window.messages == ((blankTitle || blankSeparator || window.rows.empty()) ? 1 : 0));
  if (window.messages != 0) {
    Check(window.output.empty());
    return 0;
  }
  std::u16string tags;
  for (int row : window.rows) {
    if (const auto row_keywords = lumora::KeywordTemplate(row)) {
      for (auto item : lumora::KeptItems(*row_keywords)) {
        tags.append(item).append(u" ").append(window.title).append(window.separator);
      }
    }
  }
  if (window.separator == u"+" && !tags.empty()) tags.pop_back();
  // With a one-unit separator every tag stays followed by it, so none fuse.
  if (window.separator.size() == 1 && window.title.find(u'+') == std::u16string::npos) {
    Check(window.output == tags);
  }
  Check(window.output.size() <= tags.size() + window.rows.size() * window.separator.size());
  return 0;
}
