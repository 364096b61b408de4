// The one UTF-8 and UTF-16 codec of Lumora: the core works in UTF-16, and
// UTF-8 is what WordPress's PHP, files, terminals and the network carry.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Every escape writes bytes and code points in these hexadecimal digits.
inline constexpr char kHexDigits[] = "0123456789abcdef";

// The code point of the well-formed UTF-8 sequence at `at` and its length in
// bytes; a length of 0 when the bytes there are not well-formed (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& point);

// None when the bytes are not well-formed UTF-8.
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// Appends one code point (not a surrogate).
void AppendUtf8(std::string& bytes, char32_t point);
void AppendUtf16(std::u16string& text, char32_t point);

// Appends the text in UTF-8; lone surrogates, which no input can produce,
// become U+FFFD.
void AppendUtf8(std::string& bytes, std::u16string_view text);

// Appends the text as a JSON string, quotes included: UTF-8 with '"', '\'
// and control characters escaped.
void AppendJsonString(std::string& bytes, std::u16string_view text);

std::string EncodeUtf8(std::u16string_view text);

// Bytes as a message may quote them on a terminal or a page: well-formed
// UTF-8 as it is, but control characters (C0 and DEL as \xNN, C1 as
// \u0080, the bidirectional embeddings, overrides and isolates as \u202E)
// and bytes that are not UTF-8 (\xNN) escaped, so nothing typed or sent by
// a site can move the cursor, clear the screen, reverse the line or break
// its UTF-8.
std::string Shown(std::string_view bytes);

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

}  // namespace lumora
