/*
 * Works on tag ids alone: one function joins a post's ids with Lumora's, the other picks by index
 * which ids to put on.
 */
#include "core/wordpress_tags.h"

#include <algorithm>

namespace lumora {

std::vector<long long> TagsAfterAdding(std::span<const long long> own,
                                       std::span<const long long> lumoras) {
  std::vector<long long> tags;
  tags.reserve(own.size() + lumoras.size());
  // A post has tens of tags, so a plain search beats a set.
  for (const std::span<const long long> ids : {own, lumoras}) {
    for (const long long id : ids) {
      // Repeats inside one list fold too: {5, 5} and {7, 5} give {5, 7}.
      if (std::find(tags.begin(), tags.end(), id) == tags.end()) tags.push_back(id);
    }
  }
  return tags;
}

std::vector<std::size_t> TagsToPutOn(std::span<const long long> ids,
                                     std::optional<std::size_t> most) {
  std::vector<std::size_t> kept;
  // The limit counts kept ids, not positions: {0, 8, 9} with a limit of 1 gives index 1.
  for (std::size_t i = 0; i < ids.size() && (!most || kept.size() < *most); ++i) {
    if (ids[i] != 0) kept.push_back(i);
  }
  return kept;
}

}  // namespace lumora
