// WordPress's own rules for tags, ported from its PHP: the slug it makes of
// a name when it saves it (sanitize_title), the limits of its database and
// the separator of its tag box. Lumora's profile (wordpress.h) is built on
// them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumora {

// The separator of WordPress's tag box.
inline constexpr std::u16string_view kWordPressSeparator = u",";

// The bytes of a slug WordPress keeps whole.
inline constexpr std::size_t kWordPressSlugBytes = 200;
// The characters of a tag name its database keeps.
inline constexpr std::size_t kWordPressNameCharacters = 200;

// The slug WordPress makes of a tag name when it saves it (sanitize_title),
// in UTF-8, and whether its 200-byte cut shortened it. Lone surrogates, which
// no UTF-8 can carry, are left out.
struct WordPressSlug {
  std::string text;
  bool cut = false;
};
WordPressSlug SlugOf(std::u16string_view name);

namespace wordpress {

// A slug built a code point at a time, as the profile builds one for every
// start of a title. AppendSlugPiece appends the piece of one code point of a
// clean text (no "<", "&", "%" with two hex digits) before runs of "-" are
// folded, and returns the bytes it takes in the encoding WordPress cuts at
// 200; a clean text's slug is its pieces in order, unless the text may hold
// an escaped octet ("---", two hex digits, "---"), which WordPress decodes.
std::size_t AppendSlugPiece(std::string& piece, char32_t point);
bool MayHoldAnOctet(std::u16string_view text);
// Appends a piece to a slug, one "-" at a time and none first.
void AppendFolded(std::string& slug, std::string_view piece);
// The slug's length without a last "-".
std::size_t TrimmedLength(std::string_view slug);
bool IsHexDigit(char c);

}  // namespace wordpress
}  // namespace lumora
