// UTF-8 at the command line's edges; the core works in UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumora::cli {

// None when the bytes are not well-formed UTF-8 (overlong forms, surrogates
// and code points past U+10FFFF included).
std::optional<std::u16string> DecodeUtf8(std::string_view bytes);

// Lone surrogates, which no input can produce, become U+FFFD.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace lumora::cli
