#include "core/utf8.h"

namespace lumora {

// The code point of the well-formed UTF-8 sequence at `at` and its length in
// bytes; a length of 0 when the bytes there are not well-formed (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& point) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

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

void AppendUtf16(std::u16string& text, char32_t point) {
  if (point >= 0x10000) {
    point -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(point));
  }
}

std::optional<std::u16string> DecodeUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(bytes, i, point);
    if (length == 0) return std::nullopt;
    AppendUtf16(text, point);
    i += length;
  }
  return text;
}

namespace {

// Bytes a code unit may take: three in UTF-8 (a surrogate pair takes four for
// two units), six as a JSON escape.
template <bool kJson>
constexpr std::size_t kMostBytesPerUnit = kJson ? 6 : 3;

// Writes the text at `at`, which has room for kMostBytesPerUnit a code unit;
// returns the end. JSON escapes only when asked.
template <bool kJson>
char* Encode(std::u16string_view text, char* at) {
  const char16_t* unit = text.data();
  const char16_t* const end = unit + text.size();
  while (unit < end) {
    // Latin titles are mostly ASCII: four units at a time while they are.
    if (!kJson) {
      while (end - unit >= 4 && (unit[0] | unit[1] | unit[2] | unit[3]) < 0x80) {
        for (int k = 0; k < 4; ++k) *at++ = static_cast<char>(unit[k]);
        unit += 4;
      }
      if (unit == end) break;
    }
    char32_t point = *unit++;
    if (point < 0x80) {
      if (kJson && (point == u'"' || point == u'\\')) {
        *at++ = '\\';
      } else if (kJson && point < 0x20) {
        for (char c : {'\\', 'u', '0', '0', kHexDigits[point >> 4], kHexDigits[point & 0xF]})
          *at++ = c;
        continue;
      }
      *at++ = static_cast<char>(point);
    } else if (point < 0x800) {
      *at++ = static_cast<char>(0xC0 | (point >> 6));
      *at++ = static_cast<char>(0x80 | (point & 0x3F));
    } else {
      if (point >= 0xD800 && point <= 0xDFFF) {
        if (point <= 0xDBFF && unit < end && *unit >= 0xDC00 && *unit <= 0xDFFF) {
          point = 0x10000 + ((point - 0xD800) << 10) + (*unit++ - 0xDC00);
          *at++ = static_cast<char>(0xF0 | (point >> 18));
          *at++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        } else {
          point = 0xFFFD;
          *at++ = static_cast<char>(0xE0 | (point >> 12));
        }
      } else {
        *at++ = static_cast<char>(0xE0 | (point >> 12));
      }
      *at++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      *at++ = static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return at;
}

template <bool kJson>
void Append(std::string& bytes, std::u16string_view text) {
  const std::size_t start = bytes.size();
  // Grown, then cut back to what was written.
  bytes.resize(start + kMostBytesPerUnit<kJson> * text.size() + 2);
  char* at = bytes.data() + start;
  if (kJson) *at++ = '"';
  at = Encode<kJson>(text, at);
  if (kJson) *at++ = '"';
  bytes.resize(static_cast<std::size_t>(at - bytes.data()));
}

}  // namespace

void AppendUtf8(std::string& bytes, std::u16string_view text) { Append<false>(bytes, text); }

void AppendJsonString(std::string& bytes, std::u16string_view text) { Append<true>(bytes, text); }

std::string EncodeUtf8(std::u16string_view text) {
  std::string bytes;
  AppendUtf8(bytes, text);
  return bytes;
}

std::string Shown(std::string_view bytes) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(bytes, i, point);
    if (length == 0 || point < 0x20 || point == 0x7F) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      shown.append({'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]});
      ++i;
    } else if ((point >= 0x80 && point <= 0x9F) || (point >= 0x202A && point <= 0x202E) ||
               (point >= 0x2066 && point <= 0x2069)) {
      // C1 controls, and the embeddings, overrides and isolates that would
      // turn the rest of the line around.
      shown.append({'\\', 'u', kHexDigits[point >> 12], kHexDigits[(point >> 8) & 0xF],
                    kHexDigits[(point >> 4) & 0xF], kHexDigits[point & 0xF]});
      i += length;
    } else {
      shown.append(bytes.substr(i, length));
      i += length;
    }
  }
  return shown;
}

}  // namespace lumora
