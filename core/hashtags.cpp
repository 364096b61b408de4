#include "core/hashtags.h"

#include <string>
#include <vector>

#include "core/hashtag_letters.h"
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

bool SameButLatinCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LatinFolded(a[i]) != LatinFolded(b[i])) return false;
  }
  return true;
}

// For each text, whether an earlier one is the same but for Latin letter
// case. Tags share their title, so two tags are the same exactly when their
// keywords are: worked out once, not for every title.
std::vector<char> Repeats(const std::vector<std::u16string>& texts) {
  std::vector<char> repeats(texts.size(), 0);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t k = 0; k < i && !repeats[i]; ++k) {
      repeats[i] = static_cast<char>(SameButLatinCase(texts[i], texts[k]));
    }
  }
  return repeats;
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
  explicit HashtagsProfile(std::span<const Tag> tags) : tags_(tags) {
    std::vector<std::u16string> words;
    words.reserve(tags.size());
    keywords_.reserve(tags.size());
    for (const Tag& tag : tags) {
      keywords_.push_back({PartOf(tag.keyword), false, false});
      keywords_.back().asWritten = OnlySpacesJoined(keywords_.back().part, tag.keyword);
      words.push_back(keywords_.back().part.words);
    }
    const std::vector<char> repeats = Repeats(words);
    for (std::size_t i = 0; i < tags.size(); ++i) keywords_[i].repeat = repeats[i] != 0;
  }

  void Apply(std::u16string_view title, TagResult& result) override {
    const HashtagPart titlePart = PartOf(title);
    const bool titleAsWritten = !title.empty() && OnlySpacesJoined(titlePart, title);
    hashtags_.clear();
    hashtags_.reserve(tags_.size());
    std::vector<TagFate> fates;
    fates.reserve(tags_.size());
    bool anyCut = false;  // then a cut hashtag may equal any other
    for (const Keyword& keyword : keywords_) {
      std::u16string words = keyword.part.words;
      if (!words.empty() && !titlePart.words.empty()) words += u'_';
      words += titlePart.words;
      // Kept when the name is its words joined by "_" and nothing else.
      TagFate fate = keyword.asWritten && !keyword.part.words.empty() && titleAsWritten
                         ? TagFate::Kept
                         : TagFate::Changed;
      bool letter = keyword.part.letter || titlePart.letter;
      if (Points(words) > kLongestHashtag) {
        fate = TagFate::Shortened;
        words = CutAfterWord(words);
        letter = HoldsLetter(words);
        anyCut = true;
      }
      if (words.empty() || !letter || (anyCut ? Kept(words) : keyword.repeat)) {
        ++result.counts.leftOut;
        continue;
      }
      if (fate == TagFate::Changed) ++result.counts.changed;
      if (fate == TagFate::Shortened) ++result.counts.shortened;
      hashtags_.push_back(u"#" + words);
      fates.push_back(fate);
    }
    for (std::size_t i = 0; i < hashtags_.size(); ++i) {
      result.tags.push_back({hashtags_[i], {}, fates[i]});
    }
  }

  void WriteText(const TagResult& result, std::size_t count,
                 const TextWriter& write) const override {
    for (std::size_t i = 0; i < count; ++i) {
      if (i) write(u" ");
      write(result.tags[i].keyword);
    }
  }

 private:
  struct Keyword {
    HashtagPart part;
    bool asWritten;  // its words are the keyword with spaces joined by "_"
    bool repeat;     // an earlier keyword has the same words
  };

  // The words that fit, whole; nothing when not even the first does.
  static std::u16string CutAfterWord(const std::u16string& words) {
    std::size_t points = 0, end = 0;
    for (std::size_t i = 0; i < words.size() && points <= kLongestHashtag; ++i) {
      if (words[i] == u'_') end = i;
      points += words[i] < 0xDC00 || words[i] > 0xDFFF;
    }
    return words.substr(0, end);
  }

  // Whether a hashtag kept so far has these words.
  bool Kept(std::u16string_view words) const {
    for (const std::u16string& hashtag : hashtags_) {
      if (SameButLatinCase(std::u16string_view(hashtag).substr(1), words)) return true;
    }
    return false;
  }

  std::span<const Tag> tags_;
  std::vector<Keyword> keywords_;
  std::vector<std::u16string> hashtags_;
};

class YouTubeProfile final : public Profile {
 public:
  explicit YouTubeProfile(std::span<const Tag> tags) {
    keywords_.reserve(tags.size());
    for (const Tag& tag : tags) {
      keywords_.push_back(WithoutRefused(tag.keyword));
      whole_.push_back(static_cast<char>(keywords_.back() == tag.keyword && !tag.keyword.empty()));
    }
    repeats_ = Repeats(keywords_);
  }

  void Apply(std::u16string_view title, TagResult& result) override {
    const std::u16string cleanTitle = WithoutRefused(title);
    const bool titleWhole = cleanTitle == title;
    names_.clear();
    names_.reserve(keywords_.size());
    std::vector<TagFate> fates;
    fates.reserve(keywords_.size());
    std::size_t length = 0;
    for (std::size_t i = 0; i < keywords_.size(); ++i) {
      // Taken out and folded apart, keyword and title make the tag as taken
      // out and folded whole: the space between them folds into theirs.
      std::u16string name = keywords_[i];
      if (!name.empty() && !cleanTitle.empty()) name += u' ';
      name += cleanTitle;
      if (name.empty() || repeats_[i]) {
        ++result.counts.leftOut;
        continue;
      }
      const std::u16string_view view(name);
      const std::size_t added = YouTubeLength({&view, 1}) + (names_.empty() ? 0 : 1);
      if (length + added > kYouTubeBudget) {
        ++result.counts.leftOutToFit;
        continue;
      }
      length += added;
      const TagFate fate = whole_[i] && titleWhole ? TagFate::Kept : TagFate::Changed;
      if (fate == TagFate::Changed) ++result.counts.changed;
      names_.push_back(std::move(name));
      fates.push_back(fate);
    }
    for (std::size_t i = 0; i < names_.size(); ++i) {
      result.tags.push_back({names_[i], {}, fates[i]});
    }
  }

  void WriteText(const TagResult& result, std::size_t count,
                 const TextWriter& write) const override {
    for (std::size_t i = 0; i < count; ++i) {
      if (i) write(u",");
      write(result.tags[i].keyword);
    }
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
  std::vector<std::u16string> names_;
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
