#include "core/wordpress.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/utf8.h"
#include "core/wordpress_letters.h"

namespace lumora {
namespace {

// ---- Text as WordPress's PHP sees it: UTF-8 bytes.

// Code points of well-formed UTF-8.
std::u32string Points(std::string_view bytes) {
  std::u32string points;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(bytes, i, point);
    if (length == 0) {  // not reached: the bytes are well-formed
      ++i;
      continue;
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos;
       start = at + from.size()) {
    result.append(text, start, at - start).append(to);
  }
  if (start == 0) return;
  result.append(text, start);
  text = std::move(result);
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// ---- sanitize_title, step by step.

// PHP's strip_tags: everything from "<" (not followed by a space) to its ">"
// goes, with quotes, "<?...?>" and "<!-- -->" as PHP reads them; NULs go too.
std::string StripTags(std::string_view in) {
  std::string out;
  enum { kText, kTag, kCode, kDeclaration, kComment } state = kText;
  int depth = 0, brackets = 0;
  char quote = 0, last = 0;
  bool xml = false;
  const auto at = [&](std::size_t i) { return i < in.size() ? in[i] : '\0'; };
  const auto lowerAt = [&](std::size_t i, std::size_t back) {
    return back <= i ? AsciiLower(in[i - back]) : '\0';
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    switch (state) {
      case kText:
        if (c == '\0') break;
        if (c == '<') {
          if (IsAsciiSpace(at(i + 1))) {
            out.push_back(c);
          } else {
            last = '<';
            state = kTag;
          }
        } else if (c == '>' && depth) {
          --depth;  // a "<" nested in a tag that a comment ended
        } else {
          out.push_back(c);
        }
        break;
      case kTag:
        if (c == '<') {
          if (!quote && !IsAsciiSpace(at(i + 1))) ++depth;
        } else if (c == '>') {
          if (depth) {
            --depth;
          } else if (!quote) {
            last = '>';
            if (!(xml && i >= 1 && in[i - 1] == '-')) {
              quote = 0;
              xml = false;
              state = kText;
            }
          }
        } else if (c == '"' || c == '\'') {
          if (i != 0 && (!quote || c == quote)) quote = quote ? 0 : c;
        } else if (c == '!' && i >= 1 && in[i - 1] == '<') {
          state = kDeclaration;
          last = c;
        } else if (c == '?' && i >= 1 && in[i - 1] == '<') {
          brackets = 0;
          state = kCode;
        }
        break;
      case kCode:
        if (c == '(' || c == ')') {
          if (last != '"' && last != '\'') {
            last = c;
            brackets += c == '(' ? 1 : -1;
          }
        } else if (c == '>') {
          if (depth) {
            --depth;
          } else if (!quote && !brackets && i >= 1 && last != '"' && in[i - 1] == '?') {
            quote = 0;
            state = kText;
          }
        } else if (c == '"' || c == '\'') {
          if (i >= 1 && in[i - 1] != '\\') {
            if (last == c) {
              last = 0;
            } else if (last != '\\') {
              last = c;
            }
          }
          if (i != 0 && (!quote || c == quote)) quote = quote ? 0 : c;
        } else if ((c == 'l' || c == 'L') && i > 4 && lowerAt(i, 1) == 'm' &&
                   lowerAt(i, 2) == 'x' && in[i - 3] == '?' && in[i - 4] == '<') {
          state = kTag;
          xml = true;
        }
        break;
      case kDeclaration:
        if (c == '>') {
          if (depth) {
            --depth;
          } else if (!quote) {
            state = kText;
          }
        } else if (c == '"' || c == '\'') {
          if (i != 0 && in[i - 1] != '\\' && (!quote || c == quote)) quote = quote ? 0 : c;
        } else if (c == '-' && i >= 2 && in[i - 1] == '-' && in[i - 2] == '!') {
          state = kComment;
        } else if ((c == 'e' || c == 'E') && i > 6 && lowerAt(i, 1) == 'p' &&
                   lowerAt(i, 2) == 'y' && lowerAt(i, 3) == 't' && lowerAt(i, 4) == 'c' &&
                   lowerAt(i, 5) == 'o' && lowerAt(i, 6) == 'd') {
          state = kTag;
        }
        break;
      case kComment:
        if (c == '>' && !quote && i >= 2 && in[i - 1] == '-' && in[i - 2] == '-') {
          state = kText;
        }
        break;
    }
  }
  return out;
}

// "%" is kept only before two hex digits (escaped octets); a literal
// "---XX---" becomes "%XX" on the way, as in WordPress.
std::string KeepOctets(std::string_view in) {
  std::string marked;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && IsHex(in[i + 1]) && IsHex(in[i + 2])) {
      marked.append("---").append(in.substr(i + 1, 2)).append("---");
      i += 2;
    } else if (in[i] != '%') {
      marked.push_back(in[i]);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked.compare(i, 3, "---") == 0 && i + 8 <= marked.size() && IsHex(marked[i + 3]) &&
        IsHex(marked[i + 4]) && marked.compare(i + 5, 3, "---") == 0) {
      out.append("%").append(marked, i + 3, 2);
      i += 7;
    } else {
      out.push_back(marked[i]);
    }
  }
  return out;
}

// utf8_uri_encode: every byte from 0x80 as %xx, cut before the first
// character that would pass 200 bytes.
std::string UriEncode(const std::u32string& points, bool& cut) {
  std::string out;
  std::string bytes;
  for (char32_t point : points) {
    bytes.clear();
    AppendUtf8(bytes, point);
    const std::size_t size = point < 0x80 ? 1 : 3 * bytes.size();
    if (out.size() + size > kWordPressSlugBytes) {
      cut = true;
      break;
    }
    if (point < 0x80) {
      out.push_back(static_cast<char>(point));
      continue;
    }
    for (unsigned char byte : bytes)
      out.append({'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]});
  }
  return out;
}

// What WordPress does to the encoded slug when saving, in its order: these
// become "-", these go, these (spaces with a width) become "-", and "×"
// becomes "x".
constexpr char32_t kDashPoints[] = {0xA0, 0x2013, 0x2014};
constexpr char32_t kRemovedPoints[] = {
    0xAD,   0xA1,   0xBF,   0xAB,   0xBB,   0x2039, 0x203A, 0x2018, 0x2019, 0x201C,
    0x201D, 0x201A, 0x201B, 0x201E, 0x201F, 0x2022, 0xA9,   0xAE,   0xB0,   0x2026,
    0x2122, 0xB4,   0x2CA,  0x301,  0x341,  0x300,  0x304,  0x30C,  0x200B, 0x200C,
    0x200D, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0xFEFF, 0xFFFC};
constexpr char32_t kWideSpacePoints[] = {0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                         0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F};
constexpr char32_t kTimesPoint = 0xD7;

template <std::size_t kSize>
bool IsOneOf(const char32_t (&points)[kSize], char32_t point) {
  return std::find(std::begin(points), std::end(points), point) != std::end(points);
}

std::string Encoded(char32_t point) {
  std::string bytes, encoded;
  AppendUtf8(bytes, point);
  for (unsigned char byte : bytes)
    encoded.append({'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]});
  return encoded;
}

void SaveContext(std::string& slug) {
  for (char32_t point : kDashPoints) ReplaceAll(slug, Encoded(point), "-");
  for (const char* entity : {"&nbsp;", "&#160;", "&ndash;", "&#8211;", "&mdash;", "&#8212;", "/"}) {
    ReplaceAll(slug, entity, "-");
  }
  for (char32_t point : kRemovedPoints) ReplaceAll(slug, Encoded(point), "");
  for (char32_t point : kWideSpacePoints) ReplaceAll(slug, Encoded(point), "-");
  ReplaceAll(slug, Encoded(kTimesPoint), "x");
}

// Entities ("&" to the next ";" on the line) go, then everything but
// [%a-z0-9 _-], with "." and runs of spaces as "-", one "-" at a time and none
// at the ends.
std::string Tidy(std::string_view in) {
  std::string kept;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      const std::size_t semicolon = in.find(';', i + 2);
      const std::size_t newline = in.find('\n', i + 1);
      if (semicolon != std::string_view::npos && semicolon < newline) {
        i = semicolon;
        continue;
      }
    }
    const char c = in[i] == '.' ? '-' : in[i];
    const bool allowed = c == '%' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                         c == '_' || c == '-';
    if (allowed) kept.push_back(c == ' ' ? '-' : c);
  }
  std::string out;
  for (char c : kept) {
    if (c == '-' && (out.empty() || out.back() == '-')) continue;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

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

bool IsHexUnit(char16_t unit) { return unit < 0x80 && IsHex(static_cast<char>(unit)); }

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

// The slug piece of one code point of a clean text (no "<", "&", "%" with
// two hex digits), before runs of "-" are folded; returns the bytes it takes
// in the encoding WordPress cuts at 200. A clean text's slug is its pieces
// in order, unless it holds "---" and two hex digits and "---", which
// WordPress turns into an escaped octet.
std::size_t AppendSlugPiece(std::string& piece, char32_t point) {
  const auto ascii = [&](char c) {
    c = AsciiLower(c);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
      piece.push_back(c);
    } else if (c == ' ' || c == '.' || c == '/') {
      piece.push_back('-');
    }
  };
  if (point < 0x80) {
    if (point == '%' || point == 0) return 0;
    ascii(static_cast<char>(point));
    return 1;
  }
  if (const char* plain = wordpress::WithoutAccent(point)) {
    std::size_t bytes = 0;
    for (; plain[bytes] != '\0'; ++bytes) ascii(plain[bytes]);
    return bytes;
  }
  const char32_t lower = wordpress::LowerCase(point);
  const std::string encoded = Encoded(lower);
  if (IsOneOf(kDashPoints, lower) || IsOneOf(kWideSpacePoints, lower)) {
    piece.push_back('-');
  } else if (lower == kTimesPoint) {
    piece.push_back('x');
  } else if (!IsOneOf(kRemovedPoints, lower)) {
    piece.append(encoded);
  }
  return encoded.size();
}

bool MayHoldAnOctet(std::u16string_view text) { return text.find(u"---") != text.npos; }

// Appends a piece to a slug, one "-" at a time and none first.
void AppendFolded(std::string& slug, std::string_view piece) {
  for (char c : piece) {
    if (c != '-' || (!slug.empty() && slug.back() != '-')) slug.push_back(c);
  }
}

std::size_t TrimmedLength(std::string_view slug) {
  return !slug.empty() && slug.back() == '-' ? slug.size() - 1 : slug.size();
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
  std::u16string title;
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
  title = CleanText(raw);
  titleChanged = title != raw;
  titleExact = !MayHoldAnOctet(title);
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
    cost[next] = cost[i] + AppendSlugPiece(piece, point);
    characters[next] = characters[i] + 1;
    AppendFolded(slug, piece);
    slugLength[next] = TrimmedLength(slug);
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
  if ((keyword.text.empty() && length == 0) || !Insert(hash, name)) {
    names.pop_back();
    exactSlugs.pop_back();
    ++leftOut;
    return;
  }
  if (shorten) {
    ++shortened;
    names.back().fate = 2;
  } else if (keyword.changed || titleChanged || keyword.text.empty() || title.empty()) {
    ++changed;
    names.back().fate = 1;
  }
}

WordPressSlug SlugOf(std::u16string_view name) {
  // remove_accents, then sanitize_title_with_dashes.
  std::string bytes;
  bytes.reserve(name.size() * 2);
  ForEachPoint(name, [&](char32_t point) {
    const char* ascii = point < 0x80 ? nullptr : wordpress::WithoutAccent(point);
    if (ascii) {
      bytes.append(ascii);
    } else {
      AppendUtf8(bytes, point);
    }
  });
  bytes = KeepOctets(StripTags(bytes));
  std::u32string lower = Points(bytes);
  for (char32_t& point : lower) point = wordpress::LowerCase(point);
  WordPressSlug slug;
  slug.text = UriEncode(lower, slug.cut);
  for (char& c : slug.text) c = AsciiLower(c);
  SaveContext(slug.text);
  slug.text = Tidy(slug.text);
  return slug;
}

WordPressProfile::WordPressProfile(std::span<const Tag> tags) : state_(new State) {
  state_->keywords.reserve(tags.size());
  for (const Tag& tag : tags) {
    State::Keyword keyword;
    keyword.text = CleanText(tag.keyword);
    keyword.changed = keyword.text != tag.keyword;
    keyword.exact = !MayHoldAnOctet(keyword.text);
    keyword.cost = 0;
    keyword.characters = 0;
    std::string piece;
    ForEachPoint(keyword.text, [&](char32_t point) {
      piece.clear();
      keyword.cost += AppendSlugPiece(piece, point);
      ++keyword.characters;
      AppendFolded(keyword.slug, piece);
    });
    keyword.slug.resize(TrimmedLength(keyword.slug));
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
  state.shortened = state.leftOut = state.changed = 0;
  ++state.generation;  // an empty table
  for (std::size_t i = 0; i < state.keywords.size(); ++i) state.Add(i);
}

std::size_t WordPressProfile::size() const { return state_->names.size(); }

std::u16string_view WordPressProfile::KeywordOf(std::size_t i) const {
  return state_->keywords[state_->names[i].keyword].text;
}

std::u16string_view WordPressProfile::TitleOf(std::size_t i) const {
  return std::u16string_view(state_->title).substr(0, state_->names[i].titleLength);
}

std::u16string WordPressProfile::Name(std::size_t i) const {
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
