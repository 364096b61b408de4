// The tag pipeline, the one path from a request to tags for every front end:
// the title and separator, the chosen rows of a catalogue, letters, repeats,
// the destination and its limits in; the named tags, what the destination
// did to them and the counts out, or the check that failed and where the
// focus goes. Front ends only read their boxes, show the result and move the
// focus.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/catalogue.h"
#include "core/front_end.h"
#include "core/tag_list.h"
#include "core/texts.h"
#include "core/wordpress_slug.h"

namespace lumora {

// Where the tags go; each destination is one profile of the pipeline.
enum class Destination { Plain, WordPress, Hashtags, YouTube };

// YouTube refuses a tag field longer than this, counted as it counts it.
inline constexpr std::size_t kYouTubeBudget = 500;

// What a destination is, in the order above: its name for options and
// scripts, the separator it writes its tags with (empty: it takes the
// user's) and its name in a Persian sentence. How it writes them is its
// profile (ProfileMakerOf).
struct DestinationFacts {
  Destination destination;
  std::string_view name;
  std::u16string_view separator;
  std::u16string_view word;
};
// WordPress's tag box and YouTube's split at ","; hashtags stand apart by a
// space, and their request keeps "," so that the window's check of the
// separator box passes.
inline constexpr std::array<DestinationFacts, 4> kDestinations{{
    {Destination::Plain, "plain", u"", u""},
    {Destination::WordPress, "wordpress", kWordPressSeparator, kForWordPressText},
    {Destination::Hashtags, "hashtags", kWordPressSeparator, kHashtagsWord},
    {Destination::YouTube, "youtube", kWordPressSeparator, kForYouTubeText},
}};
inline constexpr const DestinationFacts& FactsOf(Destination destination) {
  return kDestinations[static_cast<std::size_t>(destination)];
}

// What a destination did to one tag.
enum class TagFate : unsigned char {
  Kept,       // as written
  Changed,    // kept whole, some characters changed
  Shortened,  // cut after a word so that it fits
};

// One tag of a result: its name is its keyword, the joiner (a space, unless
// the destination joins them its own way; only when both parts are there),
// its title and what follows the title (where a keyword places it). The
// views stand until the pipeline runs again.
struct NamedTag {
  std::u16string_view keyword;
  std::u16string_view title;
  TagFate fate;
  std::u16string_view joiner = u" ";
  std::u16string_view after = {};
};

struct TagCounts {
  std::size_t made = 0;             // the tags of the chosen rows
  std::size_t changed = 0;          // by the destination
  std::size_t shortened = 0;        // by the destination
  std::size_t leftOut = 0;          // by the destination (too long, empty, a repeat to it)
  std::size_t leftOutByBudget = 0;  // by the destination's own budget (YouTube's field)
  std::size_t leftOutPastMost = 0;  // then past the request's most tags
  std::size_t leftOutToFit = 0;     // then by the request's character budget
};

enum class Focus { Title, Separator, CategoryList };

struct FailedCheck {
  std::u16string_view message;
  MessageIcon icon;
  Focus focus;
};

// The request, less the title: prepared once, run for any number of titles.
struct TagRequest {
  std::u16string separator = u",";
  const Catalogue* catalogue = &Catalogue::BuiltIn();
  std::vector<int> rows;  // the chosen rows, in any order
  bool persianLetters = false;
  bool unique = false;  // drop repeated keywords, keeping the first
  Destination destination = Destination::Plain;
  std::optional<std::size_t> maxTags;   // the first tags in order, no more
  std::optional<std::size_t> maxChars;  // whole tags in order while the text fits (UTF-16 units)
};

struct TagResult {
  std::optional<FailedCheck> failed;
  std::vector<NamedTag> tags;
  TagCounts counts;
};

// Writes a name through write(piece).
template <typename Write>
void WriteName(const NamedTag& tag, Write&& write) {
  write(tag.keyword);
  if (!tag.keyword.empty() && !tag.title.empty()) write(tag.joiner);
  write(tag.title);
  write(tag.after);
}

// Where a text goes, piece by piece: any callable taking a piece, referred
// to (not owned) for the length of one call.
class TextWriter {
 public:
  template <typename Write>
  requires(!std::is_same_v<std::remove_cvref_t<Write>, TextWriter>)
      TextWriter(Write&& write)  // NOLINT(google-explicit-constructor): any callable will do
      : write_(const_cast<void*>(static_cast<const void*>(&write))),
        call_([](void* to, std::u16string_view piece) {
          (*static_cast<std::remove_reference_t<Write>*>(to))(piece);
        }) {}
  void operator()(std::u16string_view piece) const { call_(write_, piece); }

 private:
  void* write_;
  void (*call_)(void*, std::u16string_view);
};

// A destination: what it makes of the request's tags for one title, and how
// it writes them as text. A new destination is one more profile.
class Profile {
 public:
  virtual ~Profile() = default;
  virtual void Apply(std::u16string_view title, TagResult& result) = 0;
  // The text of the result's first `count` tags.
  virtual void WriteText(const TagResult& result, std::size_t count,
                         const TextWriter& write) const = 0;
};

// Makes a destination's profile for the request's tags (prepared: letters
// and repeats done) and separator.
using ProfileMaker = std::unique_ptr<Profile> (*)(std::span<const Tag> tags,
                                                  std::u16string_view separator);

// The tags as they are: the window's text.
std::unique_ptr<Profile> MakePlainProfile(std::span<const Tag> tags, std::u16string_view separator);
// The tags as WordPress stores them, each followed by ",".
std::unique_ptr<Profile> MakeWordPressProfile(std::span<const Tag> tags, std::u16string_view);
// Every destination's maker, by name (links every destination's rules, so
// the window, which writes plain text only, does not call it).
ProfileMaker ProfileMakerOf(Destination destination);

class TagPipeline {
 public:
  TagPipeline(TagRequest request, ProfileMaker makeProfile);
  // With the request's destination.
  explicit TagPipeline(const TagRequest& request)
      : TagPipeline(request, ProfileMakerOf(request.destination)) {}
  ~TagPipeline();
  TagPipeline(const TagPipeline&) = delete;
  TagPipeline& operator=(const TagPipeline&) = delete;

  // The Add command's checks in the window's order, then the tags of one
  // title; the result stands until the next run.
  const TagResult& Run(std::u16string_view title);
  // The last result's text as its destination writes it: the window's tag
  // text for plain, each name and "," for WordPress.
  void WriteText(const TextWriter& write) const;
  std::u16string Text() const;
  const TagRequest& request() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The destination's name in a Persian sentence ("وردپرس"); none for plain.
inline std::u16string_view DestinationWord(Destination destination) {
  return FactsOf(destination).word;
}

// The separator a destination requires, or none when it takes the user's.
inline std::optional<std::u16string_view> RequiredSeparator(Destination destination) {
  const std::u16string_view separator = FactsOf(destination).separator;
  return separator.empty() ? std::nullopt : std::optional(separator);
}

// What the destination and the limits did, in English, one sentence each,
// for lumora-tags' standard error ("for WordPress, 3 of 24 tags shortened to
// fit and 1 left out"); none when they did nothing.
std::vector<std::string> CountsSentences(const TagCounts& counts, const TagRequest& request);

}  // namespace lumora
