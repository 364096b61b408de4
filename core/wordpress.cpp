#include "core/wordpress.h"

#include <array>
#include <string>
#include <unordered_set>

#include "core/wordpress_letters.h"

namespace lumora {
namespace {

// ---- Text as WordPress's PHP sees it: UTF-8 bytes.

void AppendUtf8(std::string& bytes, char32_t point) {
  if (point < 0x80) {
    bytes.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    bytes.push_back(static_cast<char>(0xC0 | (point >> 6)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    bytes.push_back(static_cast<char>(0xE0 | (point >> 12)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    bytes.push_back(static_cast<char>(0xF0 | (point >> 18)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    bytes.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// Calls visit(point) for each code point; lone surrogates are skipped.
template <typename Visit>
void ForEachPoint(std::u16string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      visit(0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      visit(unit);
    }
  }
}

std::string Utf8Of(std::u16string_view text) {
  std::string bytes;
  ForEachPoint(text, [&](char32_t point) { AppendUtf8(bytes, point); });
  return bytes;
}

// Code points of well-formed UTF-8.
std::u32string Points(std::string_view bytes) {
  std::u32string points;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (bytes[i + k] & 0x3F);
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
  static constexpr char kHex[] = "0123456789abcdef";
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
    for (unsigned char byte : bytes) out.append({'%', kHex[byte >> 4], kHex[byte & 0xF]});
  }
  return out;
}

// What WordPress does to the encoded slug when saving: spaces and dashes of
// other kinds become "-", invisible and typographic marks go.
void SaveContext(std::string& slug) {
  for (const char* dash : {"%c2%a0", "%e2%80%93", "%e2%80%94", "&nbsp;", "&#160;", "&ndash;",
                           "&#8211;", "&mdash;", "&#8212;", "/"}) {
    ReplaceAll(slug, dash, "-");
  }
  for (const char* gone :
       {"%c2%ad",    "%c2%a1",    "%c2%bf",    "%c2%ab",    "%c2%bb",    "%e2%80%b9", "%e2%80%ba",
        "%e2%80%98", "%e2%80%99", "%e2%80%9c", "%e2%80%9d", "%e2%80%9a", "%e2%80%9b", "%e2%80%9e",
        "%e2%80%9f", "%e2%80%a2", "%c2%a9",    "%c2%ae",    "%c2%b0",    "%e2%80%a6", "%e2%84%a2",
        "%c2%b4",    "%cb%8a",    "%cc%81",    "%cd%81",    "%cc%80",    "%cc%84",    "%cc%8c",
        "%e2%80%8b", "%e2%80%8c", "%e2%80%8d", "%e2%80%8e", "%e2%80%8f", "%e2%80%aa", "%e2%80%ab",
        "%e2%80%ac", "%e2%80%ad", "%e2%80%ae", "%ef%bb%bf", "%ef%bf%bc"}) {
    ReplaceAll(slug, gone, "");
  }
  for (const char* space : {"%e2%80%80", "%e2%80%81", "%e2%80%82", "%e2%80%83", "%e2%80%84",
                            "%e2%80%85", "%e2%80%86", "%e2%80%87", "%e2%80%88", "%e2%80%89",
                            "%e2%80%8a", "%e2%80%a8", "%e2%80%a9", "%e2%80%af"}) {
    ReplaceAll(slug, space, "-");
  }
  ReplaceAll(slug, "%c3%97", "x");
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

std::size_t CharacterCount(std::u16string_view text) {
  std::size_t count = 0;
  ForEachPoint(text, [&](char32_t) { ++count; });
  return count;
}

bool Fits(std::u16string_view name) {
  return CharacterCount(name) <= kWordPressNameCharacters && !SlugOf(name).cut;
}

std::u16string Joined(std::u16string_view keyword, std::u16string_view title) {
  std::u16string name(keyword);
  if (!name.empty() && !title.empty()) name.push_back(u' ');
  name.append(title);
  return name;
}

// Where the title may be cut: after each word that gives a slug something
// (a letter or digit), so a cut title never ends in a lone mark.
std::vector<std::size_t> WordEnds(std::u16string_view title) {
  std::vector<std::size_t> ends;
  for (std::size_t start = 0; start < title.size();) {
    std::size_t end = title.find(u' ', start);
    if (end == std::u16string_view::npos) end = title.size();
    if (!SlugOf(title.substr(start, end - start)).text.empty()) ends.push_back(end);
    start = end + 1;
  }
  return ends;
}

// Persian punctuation, which slugs keep.
constexpr std::u16string_view kPersianMarks = u"\u060C\u061B\u061F\u066B\u06D4";

// A cut title without the marks its last word ends in ("،", ":", "(" ...).
std::u16string_view WithoutTrailingMarks(std::u16string_view title) {
  while (!title.empty() && !(title.back() >= 0xDC00 && title.back() <= 0xDFFF) &&
         (kPersianMarks.find(title.back()) != std::u16string_view::npos ||
          SlugOf(title.substr(title.size() - 1)).text.empty())) {
    title.remove_suffix(1);
  }
  return title;
}

}  // namespace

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
  std::u32string lower;
  for (char32_t point : Points(bytes)) wordpress::AppendLowerCase(lower, point);
  WordPressSlug slug;
  slug.text = UriEncode(lower, slug.cut);
  for (char& c : slug.text) c = AsciiLower(c);
  SaveContext(slug.text);
  slug.text = Tidy(slug.text);
  return slug;
}

WordPressTags ForWordPress(std::span<const Tag> tags, std::u16string_view title) {
  WordPressTags result;
  const std::u16string cleanTitle = CleanText(title);
  std::vector<std::size_t> wordEnds;  // worked out for the first tag that needs them
  bool wordEndsFound = false;
  std::unordered_set<std::string> slugs;
  std::u16string plain;
  for (const Tag& tag : tags) {
    const std::u16string keyword = CleanText(tag.keyword);
    std::u16string name = Joined(keyword, cleanTitle);
    WordPressSlug slug = SlugOf(name);
    const bool shortened = slug.cut || CharacterCount(name) > kWordPressNameCharacters;
    if (shortened) {
      if (!wordEndsFound) wordEnds = WordEnds(cleanTitle), wordEndsFound = true;
      // The longest start of the title that fits; the shorter, the better it fits.
      std::size_t low = 0, high = wordEnds.size();
      while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (Fits(Joined(keyword, std::u16string_view(cleanTitle).substr(0, wordEnds[middle])))) {
          low = middle + 1;
        } else {
          high = middle;
        }
      }
      if (low == 0) {
        ++result.leftOut;
        continue;
      }
      name = Joined(keyword, WithoutTrailingMarks(
                                 std::u16string_view(cleanTitle).substr(0, wordEnds[low - 1])));
      slug = SlugOf(name);
    }
    // An empty slug is the term's id to WordPress: such names meet by name.
    if (slug.text.empty()) slug.text = '\0' + Utf8Of(name);
    if (name.empty() || !slugs.insert(std::move(slug.text)).second) {
      ++result.leftOut;
      continue;
    }
    if (shortened) {
      ++result.shortened;
    } else {
      plain.clear();
      WriteTag(tag, title, [&](std::u16string_view piece) { plain.append(piece); });
      if (plain != name) ++result.changed;
    }
    result.names.push_back(std::move(name));
  }
  return result;
}

}  // namespace lumora
