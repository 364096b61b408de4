/*
 * Turns a request and a title into tags, counts and text. The constructor does the work that does
 * not depend on the title: it collects the chosen rows' keywords, changes letters, drops repeats
 * and hands the outcome to a profile. Run then checks its input, lets the profile fill the result
 * and trims the end of the list, first by tag count, then by text length. WriteText and Text write
 * that trimmed result, so they follow a Run. CountsSentences puts the counts into English.
 */
#include "core/pipeline.h"

#include <algorithm>

#include "core/letters.h"
#include "core/repeats.h"
#include "core/texts.h"

namespace lumora {
namespace {

// Only U+0020 counts as blank here; tabs and other spaces are kept as text.
bool IsBlank(std::u16string_view text) {
  // An empty text is blank too, since the search then also finds nothing.
  return text.find_first_not_of(u' ') == std::u16string_view::npos;
}

// The tags as they are: the window's text, blocks of rows joined.
class PlainProfile final : public Profile {
 public:
  PlainProfile(std::span<const Tag> tags, std::u16string_view separator)
      : tags_(tags), separator_(separator) {}
  void Apply(std::u16string_view title, TagResult& result) override {
    // Kept as a view for WriteText, so the title must outlive later writes; Run passes
    // State::title for this.
    title_ = title;
    for (const Tag& tag : tags_) {
      if (const auto placed = TitlePlace(tag.keyword)) {
        result.tags.push_back({placed->before, title, TagFate::Kept, u"", placed->after});
      } else {
        result.tags.push_back({tag.keyword, title, TagFate::Kept});
      }
    }
  }
  // Ignores the result and writes from the source tags. The two match because Apply adds one
  // result tag per source tag in the same order and Run cuts from the end; `count` must not exceed
  // the number of source tags.
  void WriteText(const TagResult&, std::size_t count, const TextWriter& write) const override {
    WriteTagText(tags_.first(count), title_, separator_, write);
  }

 private:
  std::span<const Tag> tags_;
  std::u16string_view separator_;
  std::u16string_view title_;
};

}  // namespace

struct TagPipeline::State {
  TagRequest request;
  std::vector<std::u16string> keywords;  // with Persian letters, when asked
  std::vector<Tag> tags;                 // the chosen rows' tags, in list order
  std::u16string separator;              // with Persian letters, when asked
  std::unique_ptr<Profile> profile;
  std::u16string title;  // the last title, with Persian letters when asked
  TagResult result;

  // Runs the profile's own writer with a callable that adds up sizes, so the length is that of the
  // real text without building it.
  std::size_t TextLength(std::size_t count) const {
    std::size_t length = 0;
    profile->WriteText(result, count, [&](std::u16string_view piece) { length += piece.size(); });
    return length;
  }
  // How many tags, in order, make a text that fits: it grows with every tag.
  std::size_t FittingTags(std::size_t most) const {
    // Binary search for the largest count that fits, 0 when not even one tag does. Rounding the
    // middle up keeps it moving: with low 3 and high 4, rounding down would test 3 again and
    // again. With five tags of which three fit, it tests 3, then 4, and returns 3.
    std::size_t low = 0, high = result.tags.size();
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      if (TextLength(middle) <= most) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low;
  }
};

std::unique_ptr<Profile> MakePlainProfile(std::span<const Tag> tags,
                                          std::u16string_view separator) {
  return std::make_unique<PlainProfile>(tags, separator);
}

TagPipeline::TagPipeline(TagRequest request, ProfileMaker makeProfile) : state_(new State) {
  State& s = *state_;
  s.request = std::move(request);
  const Catalogue& catalogue = *s.request.catalogue;
  // Walks the catalogue, not the rows, so tags come in catalogue order, a row chosen twice counts
  // once and an index outside the catalogue adds nothing.
  for (int index = 0; index < catalogue.size(); ++index) {
    const auto& rows = s.request.rows;
    if (std::find(rows.begin(), rows.end(), index) == rows.end()) continue;
    catalogue.ForEachKeyword(index, [&](std::u16string_view item) {
      s.tags.push_back({index, item});
    });
  }
  s.separator = s.request.separator;
  if (s.request.persianLetters) {
    // Letters change one code unit at a time, so keywords, title and
    // separator changed apart make the text changed as a whole.
    UsePersianLetters(s.tags, s.keywords);
    UsePersianLetters(s.separator);
  }
  if (s.request.unique) {
    // Equal keywords make equal tags; compared as they will be written.
    const std::vector<char> repeats = EarlierRepeats(
        s.tags.size(), [&](std::size_t i) { return std::u16string_view(s.tags[i].keyword); });
    // Moves the kept tags forward in place; `kept` is at most `i`, so no unread tag is
    // overwritten. Repeats 0, 1, 0 copy the third tag over the second and leave two.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.tags.size(); ++i) {
      if (!repeats[i]) s.tags[kept++] = s.tags[i];
    }
    s.tags.resize(kept);
  }
  // Made last: the maker is given views of the tags and separator, so neither may change
  // afterwards.
  s.profile = makeProfile(s.tags, s.separator);
}

// Defined here, where State is complete, as its unique_ptr needs to delete it.
TagPipeline::~TagPipeline() = default;

const TagResult& TagPipeline::Run(std::u16string_view title) {
  State& s = *state_;
  TagResult& result = s.result;
  result.failed.reset();
  result.tags.clear();
  result.counts = {};
  if (IsBlank(title)) {
    result.failed = FailedCheck{kMessageNoTitle, MessageIcon::Exclamation, Focus::Title};
  } else if (IsBlank(s.request.separator)) {
    result.failed = FailedCheck{kMessageNoSeparator, MessageIcon::Exclamation, Focus::Separator};
  } else if (s.request.rows.empty()) {
    result.failed = FailedCheck{kMessageNoCategory, MessageIcon::None, Focus::CategoryList};
  }
  if (result.failed) return result;
  s.title = title;
  if (s.request.persianLetters) UsePersianLetters(s.title);
  // Counted after the constructor dropped repeats, so with `unique` set those keywords appear in
  // no count.
  result.counts.made = s.tags.size();
  s.profile->Apply(s.title, result);
  // Erased, not resized: the list only ever shrinks here.
  if (s.request.maxTags && result.tags.size() > *s.request.maxTags) {
    result.counts.leftOutPastMost = result.tags.size() - *s.request.maxTags;
    result.tags.erase(result.tags.begin() + static_cast<std::ptrdiff_t>(*s.request.maxTags),
                      result.tags.end());
  }
  // Searches what the tag limit left, so a tag is counted under one of these two limits at most.
  if (s.request.maxChars) {
    const std::size_t kept = s.FittingTags(*s.request.maxChars);
    result.counts.leftOutToFit = result.tags.size() - kept;
    result.tags.erase(result.tags.begin() + static_cast<std::ptrdiff_t>(kept), result.tags.end());
  }
  return result;
}

void TagPipeline::WriteText(const TextWriter& write) const {
  state_->profile->WriteText(state_->result, state_->result.tags.size(), write);
}

std::u16string TagPipeline::Text() const {
  std::u16string text;
  WriteText([&](std::u16string_view piece) { text.append(piece); });
  return text;
}

const TagRequest& TagPipeline::request() const { return state_->request; }

std::vector<std::string> CountsSentences(const TagCounts& counts, const TagRequest& request) {
  const Destination destination = request.destination;
  std::vector<std::string> sentences;
  const auto number = [](std::size_t n) { return std::to_string(n); };
  const std::string of = " of " + number(counts.made) + " tags ";
  switch (destination) {
    case Destination::WordPress:
      if (counts.shortened || counts.leftOut) {
        sentences.push_back("for WordPress, " + number(counts.shortened) + of +
                            "shortened to fit and " + number(counts.leftOut) + " left out");
      }
      break;
    case Destination::Hashtags:
      if (counts.changed || counts.shortened || counts.leftOut) {
        sentences.push_back("as hashtags, " + number(counts.changed) + of + "changed, " +
                            number(counts.shortened) + " cut and " + number(counts.leftOut) +
                            " left out");
      }
      break;
    case Destination::YouTube:
      if (counts.changed || counts.leftOut) {
        sentences.push_back("for YouTube, " + number(counts.changed) + of + "changed and " +
                            number(counts.leftOut) + " left out");
      }
      if (counts.leftOutByBudget) {
        sentences.push_back(
            number(counts.leftOutByBudget) + " of " + number(counts.made - counts.leftOut) +
            " tags left out to fit in YouTube's " + number(kYouTubeBudget) + " characters");
      }
      break;
    case Destination::Plain:
      break;
  }
  // Each limit speaks of the tags that reached it.
  std::size_t reached = counts.made - counts.leftOut - counts.leftOutByBudget;
  // With 24 made, 1 left out and a most of 20, this says 3 of 23, and the character limit below
  // then speaks of 20. The subtractions are unsigned, so they rely on the stages not counting a
  // tag twice.
  if (request.maxTags && counts.leftOutPastMost) {
    sentences.push_back(number(counts.leftOutPastMost) + " of " + number(reached) +
                        " tags left out past the first " + number(*request.maxTags));
  }
  reached -= counts.leftOutPastMost;
  if (request.maxChars && counts.leftOutToFit) {
    sentences.push_back(number(counts.leftOutToFit) + " of " + number(reached) +
                        " tags left out to fit in " + number(*request.maxChars) + " characters");
  }
  return sentences;
}

}  // namespace lumora
