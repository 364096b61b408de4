// Lumora's WordPress profile: tag text turned into names that WordPress
// stores as given, each with its own slug. WordPress finds a tag by its slug,
// which it cuts at 200 bytes of percent-encoded UTF-8 (a Persian letter takes
// six), and rewrites a tag's name on its way into the database (spaces
// folded, "&", "<" and ">" turned into entities, "%" with two hex digits and
// control characters removed); its tag box splits on "," (and on "٬" in
// Persian). A long tag then silently becomes an earlier tag with the same
// first 200 bytes. WordPress's own rules are in wordpress_slug.h.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tag_list.h"
#include "core/wordpress_slug.h"

namespace lumora {

// The WordPress profile of a list of tags, title after title: each tag's
// name is its keyword, a space and the title (or the title in the keyword's
// place for it), with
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
// The keywords are prepared once; each title then costs little more than
// writing its tags.
class WordPressProfile {
 public:
  explicit WordPressProfile(std::span<const Tag> tags);
  ~WordPressProfile();
  WordPressProfile(const WordPressProfile&) = delete;
  WordPressProfile& operator=(const WordPressProfile&) = delete;

  // Works out the names for one title; they stand until the next call.
  void Apply(std::u16string_view title);

  std::size_t size() const;
  // Name i is its keyword, a space when both parts are there, and its title;
  // where the keyword places the title, the whole name is its keyword.
  std::u16string_view KeywordOf(std::size_t i) const;
  std::u16string_view TitleOf(std::size_t i) const;
  std::u16string Name(std::size_t i) const;
  bool Shortened(std::size_t i) const;  // its title cut after a word
  bool Changed(std::size_t i) const;    // kept whole, characters changed

  std::size_t shortened() const;  // the title cut after a word so that the tag fits
  std::size_t leftOut() const;    // too long even so, empty, or an earlier tag again
  std::size_t changed() const;    // kept whole but with spaces, commas or characters changed

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes name i through write(piece).
template <typename Write>
void WriteWordPressName(const WordPressProfile& profile, std::size_t i, Write&& write) {
  const std::u16string_view keyword = profile.KeywordOf(i), title = profile.TitleOf(i);
  write(keyword);
  if (!keyword.empty() && !title.empty()) write(std::u16string_view(u" "));
  write(title);
}

// Writes the tag text of the profile's first `count` names through
// write(piece): each name followed by ",".
template <typename Write>
void WriteWordPressText(const WordPressProfile& profile, std::size_t count, Write&& write) {
  for (std::size_t i = 0; i < count; ++i) {
    WriteWordPressName(profile, i, write);
    write(kWordPressSeparator);
  }
}

// The profile's result for one title, as whole strings.
struct WordPressTags {
  std::vector<std::u16string> names;  // in the order of the tag text
  std::size_t shortened = 0;
  std::size_t leftOut = 0;
  std::size_t changed = 0;
};
WordPressTags ForWordPress(std::span<const Tag> tags, std::u16string_view title);

}  // namespace lumora
