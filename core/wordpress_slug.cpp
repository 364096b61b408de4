// WordPress's own rules for tags, ported from its PHP (wp-includes/
// formatting.php: sanitize_title on save, remove_accents, strip_tags; and
// PHP's mb_strtolower), step by step on UTF-8 as PHP sees it.
#include "core/wordpress_slug.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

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
constexpr char32_t kDashPoints[] = {0xA0, 0x2011, 0x2013, 0x2014};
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

// Each point's encoded form and what it becomes, in WordPress's order
// around the entities; encoded once, not for every slug.
struct EncodedReplacement {
  std::string encoded;
  const char* with;
};
std::vector<EncodedReplacement> EncodedReplacements(bool afterEntities) {
  std::vector<EncodedReplacement> replacements;
  if (!afterEntities) {
    for (char32_t point : kDashPoints) replacements.push_back({Encoded(point), "-"});
    return replacements;
  }
  for (char32_t point : kRemovedPoints) replacements.push_back({Encoded(point), ""});
  for (char32_t point : kWideSpacePoints) replacements.push_back({Encoded(point), "-"});
  replacements.push_back({Encoded(kTimesPoint), "x"});
  return replacements;
}

// Replaces each encoded point of the list in one pass. The slug encodes
// whole characters, so taking one out cannot join two others into a third.
void ReplaceEncoded(std::string& slug, const std::vector<EncodedReplacement>& replacements) {
  if (slug.find('%') == std::string::npos) return;
  std::string out;
  out.reserve(slug.size());
  for (std::size_t i = 0; i < slug.size();) {
    // Every point of the lists begins with a lead byte Cx or Ex; Persian
    // letters (D8 to DB) pass at once.
    if (slug[i] == '%' && i + 1 < slug.size() && (slug[i + 1] == 'c' || slug[i + 1] == 'e')) {
      const auto hit =
          std::find_if(replacements.begin(), replacements.end(), [&](const auto& each) {
            return slug.compare(i, each.encoded.size(), each.encoded) == 0;
          });
      if (hit != replacements.end()) {
        out += hit->with;
        i += hit->encoded.size();
        continue;
      }
    }
    out += slug[i++];
  }
  slug = std::move(out);
}

void SaveContext(std::string& slug) {
  static const std::vector<EncodedReplacement> before = EncodedReplacements(false);
  static const std::vector<EncodedReplacement> after = EncodedReplacements(true);
  ReplaceEncoded(slug, before);
  for (const char* entity :
       {"&nbsp;", "&#8209;", "&#160;", "&ndash;", "&#8211;", "&mdash;", "&#8212;", "/"}) {
    ReplaceAll(slug, entity, "-");
  }
  ReplaceEncoded(slug, after);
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

}  // namespace

namespace wordpress {

bool IsHexDigit(char c) { return IsHex(c); }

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

void AppendFolded(std::string& slug, std::string_view piece) {
  for (char c : piece) {
    if (c != '-' || (!slug.empty() && slug.back() != '-')) slug.push_back(c);
  }
}

std::size_t TrimmedLength(std::string_view slug) {
  return !slug.empty() && slug.back() == '-' ? slug.size() - 1 : slug.size();
}

}  // namespace wordpress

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

}  // namespace lumora
