// UTF-8 at the command line's edges; the core works in UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora::cli {

// None when the bytes are not well-formed UTF-8 (overlong forms, surrogates
// and code points past U+10FFFF included).
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// Appends the text in UTF-8; lone surrogates, which no input can produce,
// become U+FFFD.
void AppendUtf8(std::string& bytes, std::u16string_view text);

// Appends the text as a JSON string, quotes included: UTF-8 with '"', '\'
// and control characters escaped.
void AppendJsonString(std::string& bytes, std::u16string_view text);

std::string EncodeUtf8(std::u16string_view text);

// Bytes as a message may quote them on a terminal: well-formed UTF-8 as it
// is, but control characters (C0 and DEL as \xNN, C1 as \u0080, the
// bidirectional embeddings, overrides and isolates as \u202E) and bytes that
// are not UTF-8 (\xNN) escaped, so nothing typed or sent by a site can move
// the cursor, clear the screen, reverse the line or break its UTF-8.
std::string Shown(std::string_view bytes);

}  // namespace lumora::cli
