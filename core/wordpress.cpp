#include "core/wordpress.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/utf8.h"

namespace lumora {
namespace {

// ---- Names that WordPress keeps as they are.

bool IsFoldedSpace(char16_t unit) {
  return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r';
}

// Characters WordPress would rewrite in a name (entities, removed controls)
// or split a tag at.
bool IsLeftOut(char16_t unit) {
  return unit == u'&' || unit == u'<' || unit == u'>' || unit == u'\u066C' ||
         (unit < 0x20 && !IsFoldedSpace(unit));
}

bool IsHexUnit(char16_t unit) {
  return unit < 0x80 && wordpress::IsHexDigit(static_cast<char>(unit));
}

// A text as part of a name WordPress keeps: characters it would rewrite left
// out, "," as "،", spaces folded and trimmed.
std::u16string CleanText(std::u16string_view text) {
  std::u16string kept;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      kept.append(text.substr(i++, 2));
    } else if (!high && !low && !IsLeftOut(unit)) {
      kept.push_back(unit == u',' ? u'\u060C' : unit);
    }
  }
  // "%" and two hex digits, until none is left (taking one out can make another).
  for (bool found = true; found;) {
    found = false;
    for (std::size_t i = 0; i + 2 < kept.size(); ++i) {
      if (kept[i] == u'%' && IsHexUnit(kept[i + 1]) && IsHexUnit(kept[i + 2])) {
        kept.erase(i, 3);
        found = true;
      }
    }
  }
  std::u16string folded;
  for (char16_t unit : kept) {
    if (IsFoldedSpace(unit)) {
      if (!folded.empty() && folded.back() != u' ') folded.push_back(u' ');
    } else {
      folded.push_back(unit);
    }
  }
  if (!folded.empty() && folded.back() == u' ') folded.pop_back();
  return folded;
}

// Polynomial hashes of slugs (mod 2^64), so that a tag's slug need not be
// written out to be looked up.
constexpr std::uint64_t kHashBase = 1'000'003;

std::uint64_t HashOf(std::string_view bytes) {
  std::uint64_t hash = 0;
  for (unsigned char byte : bytes) hash = hash * kHashBase + byte;
  return hash;
}

// Persian punctuation, which slugs keep.
constexpr std::u16string_view kPersianMarks = u"\u060C\u061B\u061F\u066B\u06D4";

}  // namespace

struct WordPressProfile::State {
  struct Keyword {
    std::u16string text;  // clean
    bool changed;         // by cleaning
    bool exact;           // its pieces give its slug
    std::size_t cost, characters;
    std::string slug;  // folded, no "-" at the ends
    std::uint64_t hash;
    // A keyword that places the title: the raw text around it. Its names
    // are worked out whole.
    bool placed = false;
    std::u16string before, after;
  };
  struct NameRef {
    std::size_t keyword, titleLength;
    unsigned char fate;  // 0 kept as written, 1 changed, 2 shortened
  };
  struct Slot {
    std::uint64_t hash;
    std::uint32_t generation;
    std::uint32_t name;
  };

  std::vector<Keyword> keywords;
  // The title of the last Apply, and at each code unit boundary: the
  // encoded bytes and characters before it, the length of its folded slug
  // without a last "-", and whether the code point that ends there gives the
  // slug nothing but "-".
  std::u16string title, rawTitle;
  bool titleChanged = false, titleExact = true;
  std::vector<std::size_t> cost, characters, slugLength;
  std::vector<char> bare;
  std::string slug;
  std::vector<std::uint64_t> hashes, powers;
  std::vector<std::size_t> wordEnds;
  // The names, and a table of their slugs by hash: open addressing, sized
  // for every tag once; a slot of an earlier title (generation) is free.
  std::vector<NameRef> names;
  std::vector<std::string> exactSlugs;  // per name: its slug when worked out whole
  std::vector<std::u16string> wholes;   // per name: a placed keyword's name; else empty
  std::vector<Slot> slots;
  std::uint32_t generation = 0;
  std::size_t shortened = 0, leftOut = 0, changed = 0;

  void Prepare(std::u16string_view raw);
  bool Fits(const Keyword& keyword, std::size_t titleLength) const;
  std::u16string Name(std::size_t keyword, std::size_t titleLength) const;
  std::string SlugText(std::size_t name) const;
  std::uint64_t Power(std::size_t exponent);
  bool Insert(std::uint64_t hash, std::size_t name);
  std::size_t CutPoint(std::size_t end) const;
  void Add(std::size_t keyword);
};

void WordPressProfile::State::Prepare(std::u16string_view raw) {
  rawTitle = raw;
  title = CleanText(raw);
  titleChanged = title != raw;
  titleExact = !wordpress::MayHoldAnOctet(title);
  const std::size_t size = title.size() + 1;
  cost.assign(size, 0);
  characters.assign(size, 0);
  slugLength.assign(size, 0);
  bare.assign(size, 1);
  slug.clear();
  wordEnds.clear();
  std::string piece;
  bool wordHasSlug = false;
  for (std::size_t i = 0; i < title.size();) {
    char32_t point = title[i];
    std::size_t next = i + 1;
    if (point >= 0xD800 && point <= 0xDBFF) {  // clean text has only whole pairs
      point = 0x10000 + ((point - 0xD800) << 10) + (title[next++] - 0xDC00);
      cost[i + 1] = cost[i], characters[i + 1] = characters[i];
      slugLength[i + 1] = slugLength[i];
    }
    if (point == u' ' && wordHasSlug) wordEnds.push_back(i);
    if (point == u' ') wordHasSlug = false;
    piece.clear();
    cost[next] = cost[i] + wordpress::AppendSlugPiece(piece, point);
    characters[next] = characters[i] + 1;
    wordpress::AppendFolded(slug, piece);
    slugLength[next] = wordpress::TrimmedLength(slug);
    bare[next] = piece.find_first_not_of('-') == std::string::npos;
    wordHasSlug |= !bare[next];
    i = next;
  }
  if (wordHasSlug) wordEnds.push_back(title.size());
  hashes.assign(slug.size() + 1, 0);
  for (std::size_t k = 0; k < slug.size(); ++k) {
    hashes[k + 1] = hashes[k] * kHashBase + static_cast<unsigned char>(slug[k]);
  }
}

bool WordPressProfile::State::Fits(const Keyword& keyword, std::size_t titleLength) const {
  const std::size_t space = !keyword.text.empty() && titleLength > 0 ? 1 : 0;
  return keyword.cost + space + cost[titleLength] <= kWordPressSlugBytes &&
         keyword.characters + space + characters[titleLength] <= kWordPressNameCharacters;
}

std::u16string WordPressProfile::State::Name(std::size_t keyword, std::size_t titleLength) const {
  if (keywords[keyword].placed) {
    const Keyword& placed = keywords[keyword];
    return CleanText(placed.before + title.substr(0, titleLength) + placed.after);
  }
  std::u16string name = keywords[keyword].text;
  if (!name.empty() && titleLength > 0) name.push_back(u' ');
  name.append(title, 0, titleLength);
  return name;
}

std::string WordPressProfile::State::SlugText(std::size_t name) const {
  if (!exactSlugs[name].empty()) return exactSlugs[name];
  const NameRef& ref = names[name];
  const std::size_t titleSlug = slugLength[ref.titleLength];
  std::string text = keywords[ref.keyword].slug;
  if (!text.empty() && titleSlug > 0) text.push_back('-');
  text.append(slug, 0, titleSlug);
  return text;
}

std::uint64_t WordPressProfile::State::Power(std::size_t exponent) {
  if (powers.empty()) powers.push_back(1);
  while (powers.size() <= exponent) powers.push_back(powers.back() * kHashBase);
  return powers[exponent];
}

// Takes the name's slug into the table unless an earlier name has it.
bool WordPressProfile::State::Insert(std::uint64_t hash, std::size_t name) {
  for (std::size_t at = hash & (slots.size() - 1);; at = (at + 1) & (slots.size() - 1)) {
    Slot& slot = slots[at];
    if (slot.generation != generation) {
      slot = {hash, generation, static_cast<std::uint32_t>(name)};
      return true;
    }
    if (slot.hash == hash && SlugText(slot.name) == SlugText(name)) return false;
  }
}

// Where the title is cut after the word that ends at `end`: without the
// marks the word ends in.
std::size_t WordPressProfile::State::CutPoint(std::size_t end) const {
  while (end > 0 && !(title[end - 1] >= 0xDC00 && title[end - 1] <= 0xDFFF) &&
         (kPersianMarks.find(title[end - 1]) != std::u16string_view::npos || bare[end])) {
    --end;
  }
  return end;
}

void WordPressProfile::State::Add(std::size_t index) {
  const Keyword& keyword = keywords[index];
  const bool exact = keyword.exact && titleExact;
  // Whether the name with this much of the title fits.
  const auto fits = [&](std::size_t length) {
    if (exact) return Fits(keyword, length);
    const std::u16string name = Name(index, length);
    std::size_t count = 0;
    ForEachPoint(name, [&](char32_t) { ++count; });
    return count <= kWordPressNameCharacters && !SlugOf(name).cut;
  };
  std::size_t length = title.size();
  const bool shorten = !fits(length);
  if (shorten) {
    // The longest start of the title that fits; the shorter, the better it fits.
    std::size_t low = 0, high = wordEnds.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (fits(wordEnds[middle])) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (low == 0) {
      ++leftOut;
      return;
    }
    length = CutPoint(wordEnds[low - 1]);
  }
  const std::size_t name = names.size();
  names.push_back({index, length, 0});
  wholes.push_back(keyword.placed ? Name(index, length) : std::u16string());
  std::uint64_t hash = 0;
  if (exact) {
    exactSlugs.emplace_back();
    const std::size_t titleSlug = slugLength[length];
    if (keyword.slug.empty()) {
      hash = hashes[titleSlug];
    } else if (titleSlug == 0) {
      hash = keyword.hash;
    } else {
      hash = (keyword.hash * kHashBase + '-') * Power(titleSlug) + hashes[titleSlug];
    }
  } else {
    exactSlugs.push_back(SlugOf(Name(index, length)).text);
    hash = HashOf(exactSlugs.back());
  }
  // An empty slug is the term's id to WordPress: such names meet by name.
  const bool emptySlug =
      exact ? keyword.slug.empty() && slugLength[length] == 0 : exactSlugs.back().empty();
  if (emptySlug) {
    exactSlugs.back() = '\0' + EncodeUtf8(Name(index, length));
    hash = HashOf(exactSlugs.back());
  }
  const bool noName = keyword.placed ? wholes.back().empty() : keyword.text.empty() && length == 0;
  if (noName || !Insert(hash, name)) {
    names.pop_back();
    exactSlugs.pop_back();
    wholes.pop_back();
    ++leftOut;
    return;
  }
  if (shorten) {
    ++shortened;
    names.back().fate = 2;
  } else if (keyword.placed
                 ? wholes.back() != keyword.before + rawTitle + keyword.after
                 : keyword.changed || titleChanged || keyword.text.empty() || title.empty()) {
    ++changed;
    names.back().fate = 1;
  }
}

WordPressProfile::WordPressProfile(std::span<const Tag> tags) : state_(new State) {
  state_->keywords.reserve(tags.size());
  for (const Tag& tag : tags) {
    State::Keyword keyword;
    if (const auto placed = TitlePlace(tag.keyword)) {
      keyword.placed = true;
      keyword.before = placed->before;
      keyword.after = placed->after;
    }
    keyword.text = CleanText(tag.keyword);
    keyword.changed = keyword.text != tag.keyword;
    keyword.exact = !keyword.placed && !wordpress::MayHoldAnOctet(keyword.text);
    keyword.cost = 0;
    keyword.characters = 0;
    std::string piece;
    ForEachPoint(keyword.text, [&](char32_t point) {
      piece.clear();
      keyword.cost += wordpress::AppendSlugPiece(piece, point);
      ++keyword.characters;
      wordpress::AppendFolded(keyword.slug, piece);
    });
    keyword.slug.resize(wordpress::TrimmedLength(keyword.slug));
    keyword.hash = HashOf(keyword.slug);
    state_->keywords.push_back(std::move(keyword));
  }
  std::size_t slots = 16;
  while (slots < 2 * tags.size()) slots *= 2;
  state_->slots.assign(slots, State::Slot{0, 0, 0});
}

WordPressProfile::~WordPressProfile() = default;

void WordPressProfile::Apply(std::u16string_view title) {
  State& state = *state_;
  state.Prepare(title);
  state.names.clear();
  state.exactSlugs.clear();
  state.wholes.clear();
  state.shortened = state.leftOut = state.changed = 0;
  ++state.generation;  // an empty table
  for (std::size_t i = 0; i < state.keywords.size(); ++i) state.Add(i);
}

std::size_t WordPressProfile::size() const { return state_->names.size(); }

std::u16string_view WordPressProfile::KeywordOf(std::size_t i) const {
  const State::Keyword& keyword = state_->keywords[state_->names[i].keyword];
  return keyword.placed ? std::u16string_view(state_->wholes[i]) : keyword.text;
}

std::u16string_view WordPressProfile::TitleOf(std::size_t i) const {
  if (state_->keywords[state_->names[i].keyword].placed) return {};
  return std::u16string_view(state_->title).substr(0, state_->names[i].titleLength);
}

std::u16string WordPressProfile::Name(std::size_t i) const {
  if (state_->keywords[state_->names[i].keyword].placed) return state_->wholes[i];
  return state_->Name(state_->names[i].keyword, state_->names[i].titleLength);
}

bool WordPressProfile::Shortened(std::size_t i) const { return state_->names[i].fate == 2; }
bool WordPressProfile::Changed(std::size_t i) const { return state_->names[i].fate == 1; }

std::size_t WordPressProfile::shortened() const { return state_->shortened; }
std::size_t WordPressProfile::leftOut() const { return state_->leftOut; }
std::size_t WordPressProfile::changed() const { return state_->changed; }

WordPressTags ForWordPress(std::span<const Tag> tags, std::u16string_view title) {
  WordPressProfile profile(tags);
  profile.Apply(title);
  WordPressTags result;
  for (std::size_t i = 0; i < profile.size(); ++i) result.names.push_back(profile.Name(i));
  result.shortened = profile.shortened();
  result.leftOut = profile.leftOut();
  result.changed = profile.changed();
  return result;
}

}  // namespace lumora
