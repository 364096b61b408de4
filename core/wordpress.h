// Tags as WordPress keeps them. WordPress finds a tag by its slug, which it
// cuts at 200 bytes of percent-encoded UTF-8 (a Persian letter takes six), and
// rewrites a tag's name on its way into the database (spaces folded, "&", "<"
// and ">" turned into entities, "%" with two hex digits and control
// characters removed); its tag box splits on "," (and on "٬" in Persian).
// A long tag then silently becomes an earlier tag with the same first 200
// bytes. The WordPress profile turns tag text into names that WordPress
// stores as given, each with its own slug.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tag_list.h"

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

// The tags of one title as WordPress will keep them, and what it took.
struct WordPressTags {
  std::vector<std::u16string> names;  // in the order of the tag text
  std::size_t shortened = 0;          // the title cut after a word so that the tag fits
  std::size_t leftOut = 0;            // too long even so, empty, or an earlier tag again
  std::size_t changed = 0;            // kept whole but with spaces, commas or characters changed
};

// The WordPress profile of these tags for one title: each tag's name is its
// keyword, a space and the title, with
// - runs of spaces, tabs and line breaks folded to one space, none at the ends;
// - "," written as the Persian comma "،", and "٬" (the Persian tag box's
//   delimiter) left out;
// - "&", "<", ">", control characters, lone surrogates and "%" followed by
//   two hex digits left out, as WordPress would rewrite them;
// - a name whose slug passes 200 bytes, or which passes 200 characters, given
//   the longest start of the title, cut after a whole word, that fits (at
//   least one word with a letter or digit; the marks the last word ends in,
//   such as "،" or ":", left off); left out when none fits;
// - a tag whose slug an earlier tag already has (the same tag to WordPress:
//   it differs only in letter case, accents or invisible characters) left
//   out.
WordPressTags ForWordPress(std::span<const Tag> tags, std::u16string_view title);

// Writes the tag text of the profile's names through write(piece): each name
// followed by ",".
template <typename Write>
void WriteWordPressText(std::span<const std::u16string> names, Write&& write) {
  for (const std::u16string& name : names) {
    write(std::u16string_view(name));
    write(kWordPressSeparator);
  }
}

}  // namespace lumora
