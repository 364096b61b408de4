#include "core/hashtags.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/hashtag_letters.h"
#include "core/repeats.h"
#include "core/utf8.h"

namespace lumora {
namespace {

constexpr char32_t kNonJoiner = 0x200C;

// Characters that end a hashtag early in one app or another and mean nothing
// in a tag: they go without a trace.
bool TakenOut(char32_t point) {
  return (point >= 0x064B && point <= 0x065F) || point == 0x0670 ||  // vowel marks
         point == 0x0640 ||                                          // tatweel
         point == 0x200B || point == 0x200D ||                       // zero-width space, joiner
         point == 0x200E || point == 0x200F || point == 0x061C ||    // bidi marks
         (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
         point == 0xFEFF;
}

// Letter case aside for Latin letters (ASCII and Latin-1), as the apps
// match hashtags.
char16_t LatinFolded(char16_t unit) {
  const bool upper =
      (unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7);
  return upper ? static_cast<char16_t>(unit + 0x20) : unit;
}

std::u16string LatinFolded(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& unit : folded) unit = LatinFolded(unit);
  return folded;
}

// For each text, whether an earlier one is the same but for Latin letter
// case. Tags share their title, so two tags are the same exactly when their
// keywords are: worked out once, not for every title.
std::vector<char> Repeats(const std::vector<std::u16string>& texts) {
  std::vector<std::u16string> folded;
  folded.reserve(texts.size());
  for (const std::u16string& text : texts) folded.push_back(LatinFolded(text));
  return EarlierRepeats(folded.size(),
                        [&](std::size_t i) { return std::u16string_view(folded[i]); });
}

std::u16string Whole(const NamedTag& tag) {
  std::u16string name;
  WriteName(tag, [&](std::u16string_view piece) { name.append(piece); });
  return name;
}

// For each name, whether an earlier one is the same; an empty name is none.
std::vector<char> NamedRepeats(const std::vector<std::u16string>& names) {
  std::vector<char> repeats =
      EarlierRepeats(names.size(), [&](std::size_t i) { return std::u16string_view(names[i]); });
  for (std::size_t i = 0; i < names.size(); ++i) repeats[i] &= static_cast<char>(!names[i].empty());
  return repeats;
}

// Leaves out each tag from `first` on that is an earlier one again, Latin
// letter case aside; for tags whose keywords place the title, or that were
// cut short, which can meet any other tag.
void LeaveOutEveryRepeat(TagResult& result, std::size_t first) {
  std::vector<std::u16string> names;
  for (std::size_t i = first; i < result.tags.size(); ++i) {
    names.push_back(LatinFolded(Whole(result.tags[i])));
  }
  const std::vector<char> repeats = NamedRepeats(names);
  std::size_t kept = first;
  for (std::size_t i = first; i < result.tags.size(); ++i) {
    if (repeats[i - first]) {
      ++result.counts.leftOut;
    } else {
      result.tags[kept++] = result.tags[i];
    }
  }
  result.tags.erase(result.tags.begin() + static_cast<std::ptrdiff_t>(kept), result.tags.end());
}

// The first `count` names of a result with `between` between them.
void WriteNamesBetween(const TagResult& result, std::size_t count, std::u16string_view between,
                       const TextWriter& write) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i) write(between);
    WriteName(result.tags[i], write);
  }
}

// One part of a tag (its keyword or its title) in hashtag form.
struct HashtagPart {
  std::u16string words;  // joined by "_", none at either end
  bool letter = false;   // holds a letter
};

HashtagPart PartOf(std::u16string_view text) {
  HashtagPart part;
  bool apart = false;      // a run of other characters since the last word character
  bool nonJoiner = false;  // a non-joiner right after a letter
  bool afterLetter = false;
  ForEachPoint(text, [&](char32_t point) {
    if (TakenOut(point)) return;
    if (point == kNonJoiner) {
      nonJoiner = afterLetter && !apart;
      return;
    }
    const HashtagChar kind = HashtagCharOf(point);
    if (kind == HashtagChar::Other) {
      apart = !part.words.empty();
      nonJoiner = false;
      return;
    }
    if (apart) part.words += u'_';
    if (nonJoiner && !apart && kind == HashtagChar::Letter) part.words += u'\u200C';
    apart = nonJoiner = false;
    AppendUtf16(part.words, point);
    afterLetter = kind == HashtagChar::Letter;
    part.letter = part.letter || afterLetter;
  });
  return part;
}

std::size_t Points(std::u16string_view text) {
  std::size_t count = 0;
  for (const char16_t unit : text) count += unit < 0xDC00 || unit > 0xDFFF;
  return count;
}

bool HoldsLetter(std::u16string_view words) {
  bool letter = false;
  ForEachPoint(words, [&](char32_t point) {
    letter = letter || HashtagCharOf(point) == HashtagChar::Letter;
  });
  return letter;
}

// Whether the part is the text with nothing changed but its spaces, each
// written "_".
bool OnlySpacesJoined(const HashtagPart& part, std::u16string_view text) {
  if (part.words.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (part.words[i] != (text[i] == u' ' ? u'_' : text[i])) return false;
  }
  return true;
}

class HashtagsProfile final : public Profile {
 public:
  explicit HashtagsProfile(std::span<const Tag> tags) {
    std::vector<std::u16string> words;
    words.reserve(tags.size());
    keywords_.reserve(tags.size());
    for (const Tag& tag : tags) {
      if (const auto placed = TitlePlace(tag.keyword)) {
        // Made whole for each title; its raw text tells it from other words.
        keywords_.push_back({{}, 0, false, false, false, true, placed->before, placed->after});
        words.emplace_back(tag.keyword);
        ++placedCount_;
        continue;
      }
      HashtagPart part = PartOf(tag.keyword);
      const bool asWritten = OnlySpacesJoined(part, tag.keyword);
      keywords_.push_back({u"#" + part.words, Points(part.words), part.letter, asWritten, false});
      words.push_back(std::move(part.words));
    }
    const std::vector<char> repeats = Repeats(words);
    for (std::size_t i = 0; i < tags.size(); ++i) keywords_[i].repeat = repeats[i] != 0;
  }

  void Apply(std::u16string_view title, TagResult& result) override {
    title_ = PartOf(title);
    const bool titleAsWritten = !title.empty() && OnlySpacesJoined(title_, title);
    const std::size_t titlePoints = Points(title_.words);
    // Written as views of "#" and the keyword's words, "_" and the title's,
    // but for the few cut short, which are strings of their own.
    cut_.clear();
    cut_.reserve(keywords_.size());
    placedHashtags_.clear();
    placedHashtags_.reserve(placedCount_);
    bool anyCut = false;  // then a cut hashtag may equal any other
    const std::size_t first = result.tags.size();
    for (std::size_t k = 0; k < keywords_.size(); ++k) {
      const Keyword& keyword = keywords_[k];
      if (keyword.placed) {
        AddPlaced(keyword, title, result);
        continue;
      }
      const bool joined = keyword.hashtag.size() > 1 && !title_.words.empty();
      NamedTag tag{keyword.hashtag, title_.words, TagFate::Changed, joined ? u"_" : u""};
      // Kept when the name is its words joined by "_" and nothing else.
      if (keyword.asWritten && joined && titleAsWritten) tag.fate = TagFate::Kept;
      bool letter = keyword.letter || title_.letter;
      if (keyword.points + (joined ? 1 : 0) + titlePoints > kLongestHashtag) {
        std::u16string& hashtag = cut_.emplace_back(Whole(tag));
        hashtag.resize(1 + CutAfterWord(std::u16string_view(hashtag).substr(1)));
        tag = {hashtag, {}, TagFate::Shortened};
        letter = HoldsLetter(hashtag);
        anyCut = true;
      }
      const bool empty = tag.keyword.size() + tag.title.size() <= 1;
      if (empty || !letter || keyword.repeat) {
        ++result.counts.leftOut;
        continue;
      }
      result.tags.push_back(tag);
    }
    // A hashtag cut short, or one that places the title, may be any other
    // one again.
    if (placedCount_ > 0 || anyCut) LeaveOutEveryRepeat(result, first);
    for (std::size_t i = first; i < result.tags.size(); ++i) {
      if (result.tags[i].fate == TagFate::Changed) ++result.counts.changed;
      if (result.tags[i].fate == TagFate::Shortened) ++result.counts.shortened;
    }
  }

  void WriteText(const TagResult& result, std::size_t count,
                 const TextWriter& write) const override {
    WriteNamesBetween(result, count, u" ", write);
  }

 private:
  struct Keyword {
    std::u16string hashtag;  // "#" and its words
    std::size_t points;      // of its words
    bool letter;             // they hold a letter
    bool asWritten;          // they are the keyword with spaces joined by "_"
    bool repeat;             // an earlier keyword has the same words
    bool placed = false;     // it places the title: made whole for each title
    std::u16string_view before = {}, after = {};
  };

  // A keyword that places the title, made a hashtag whole.
  void AddPlaced(const Keyword& keyword, std::u16string_view title, TagResult& result) {
    std::u16string text(keyword.before);
    text.append(title).append(keyword.after);
    const HashtagPart part = PartOf(text);
    std::u16string& hashtag = placedHashtags_.emplace_back(u"#");
    hashtag.append(part.words);
    NamedTag tag{hashtag, {}, OnlySpacesJoined(part, text) ? TagFate::Kept : TagFate::Changed};
    bool letter = part.letter;
    if (Points(part.words) > kLongestHashtag) {
      hashtag.resize(1 + CutAfterWord(std::u16string_view(hashtag).substr(1)));
      tag = {hashtag, {}, TagFate::Shortened};
      letter = HoldsLetter(hashtag);
    }
    if (hashtag.size() <= 1 || !letter) {
      ++result.counts.leftOut;
      return;
    }
    result.tags.push_back(tag);
  }

  // How much of the words fits, up to the end of a whole word; nothing when
  // not even the first word does.
  static std::size_t CutAfterWord(std::u16string_view words) {
    std::size_t points = 0, end = 0;
    for (std::size_t i = 0; i < words.size() && points <= kLongestHashtag; ++i) {
      if (words[i] == u'_') end = i;
      points += words[i] < 0xDC00 || words[i] > 0xDFFF;
    }
    return end;
  }

  std::vector<Keyword> keywords_;
  HashtagPart title_;                           // of the last title
  std::vector<std::u16string> cut_;             // its hashtags cut short
  std::size_t placedCount_ = 0;                 // keywords that place the title
  std::vector<std::u16string> placedHashtags_;  // theirs, for the last title
};

class YouTubeProfile final : public Profile {
 public:
  explicit YouTubeProfile(std::span<const Tag> tags) {
    keywords_.reserve(tags.size());
    for (const Tag& tag : tags) {
      const auto placed = TitlePlace(tag.keyword);
      placed_.push_back(placed ? std::optional(*placed) : std::nullopt);
      placedCount_ += placed ? 1 : 0;
      keywords_.push_back(placed ? std::u16string(tag.keyword) : WithoutRefused(tag.keyword));
      whole_.push_back(static_cast<char>(keywords_.back() == tag.keyword && !tag.keyword.empty()));
    }
    repeats_ = Repeats(keywords_);
  }

  void Apply(std::u16string_view title, TagResult& result) override {
    // Taken out and folded apart, keyword and title make the tag as taken
    // out and folded whole: the space between them folds into theirs.
    title_ = WithoutRefused(title);
    const bool titleWhole = title_ == title;
    const bool titleSpace = title_.find(u' ') != std::u16string::npos;
    std::size_t length = 0;
    bool first = true;
    placedNames_.clear();
    placedNames_.reserve(placedCount_);
    std::vector<char> titleRepeats;
    if (placedCount_ > 0) {
      // Keywords that place the title can meet any tag: names are compared whole.
      std::vector<std::u16string> names;
      for (std::size_t i = 0; i < keywords_.size(); ++i) {
        if (placed_[i]) {
          const PlacedKeyword& placed = *placed_[i];
          placedNames_.push_back(
              WithoutRefused(std::u16string(placed.before).append(title).append(placed.after)));
          names.push_back(LatinFolded(placedNames_.back()));
        } else {
          std::u16string name(keywords_[i]);
          if (!name.empty() && !title_.empty()) name += u' ';
          names.push_back(LatinFolded(name.append(title_)));
        }
      }
      titleRepeats = NamedRepeats(names);
    }
    for (std::size_t i = 0, placedAt = 0; i < keywords_.size(); ++i) {
      std::u16string_view keyword = keywords_[i], tagTitle = title_;
      bool whole = whole_[i] && titleWhole;
      if (placed_[i]) {
        const PlacedKeyword& placed = *placed_[i];
        keyword = placedNames_[placedAt++];
        tagTitle = {};
        whole = keyword.size() == placed.before.size() + title.size() + placed.after.size();
      }
      const bool repeat = placedCount_ > 0 ? titleRepeats[i] != 0 : repeats_[i] != 0;
      if ((keyword.empty() && tagTitle.empty()) || repeat) {
        ++result.counts.leftOut;
        continue;
      }
      const bool both = !keyword.empty() && !tagTitle.empty();
      const bool space =
          both || (!tagTitle.empty() && titleSpace) || keyword.find(u' ') != std::u16string::npos;
      const std::size_t added =
          keyword.size() + (both ? 1 : 0) + tagTitle.size() + (space ? 2 : 0) + (first ? 0 : 1);
      if (length + added > kYouTubeBudget) {
        ++result.counts.leftOutByBudget;
        continue;
      }
      length += added;
      first = false;
      const TagFate fate = whole ? TagFate::Kept : TagFate::Changed;
      if (fate == TagFate::Changed) ++result.counts.changed;
      result.tags.push_back({keyword, tagTitle, fate});
    }
  }

  void WriteText(const TagResult& result, std::size_t count,
                 const TextWriter& write) const override {
    WriteNamesBetween(result, count, u",", write);
  }

 private:
  // "," would split the tag and YouTube refuses "<" and ">"; the spaces
  // their going leaves are folded, none at either end.
  static std::u16string WithoutRefused(std::u16string_view text) {
    std::u16string kept;
    for (const char16_t unit : text) {
      if (unit == u',' || unit == u'<' || unit == u'>') continue;
      if (unit == u' ' && (kept.empty() || kept.back() == u' ')) continue;
      kept += unit;
    }
    if (!kept.empty() && kept.back() == u' ') kept.pop_back();
    return kept;
  }

  std::vector<std::u16string> keywords_;  // "," "<" ">" taken out, spaces folded
  std::vector<char> whole_;               // and nothing was
  std::vector<char> repeats_;
  std::vector<std::optional<PlacedKeyword>> placed_;  // where a keyword places the title
  std::size_t placedCount_ = 0;
  std::u16string title_;                     // the last title, so
  std::vector<std::u16string> placedNames_;  // placed keywords' names for it
};

}  // namespace

std::unique_ptr<Profile> MakeHashtagsProfile(std::span<const Tag> tags, std::u16string_view) {
  return std::make_unique<HashtagsProfile>(tags);
}

std::unique_ptr<Profile> MakeYouTubeProfile(std::span<const Tag> tags, std::u16string_view) {
  return std::make_unique<YouTubeProfile>(tags);
}

std::size_t YouTubeLength(std::span<const std::u16string_view> names) {
  std::size_t length = names.empty() ? 0 : names.size() - 1;
  for (const std::u16string_view name : names) {
    length += name.size() + (name.find(u' ') != std::u16string_view::npos ? 2 : 0);
  }
  return length;
}

}  // namespace lumora
