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
      if (std::find(tags.begin(), tags.end(), id) == tags.end()) tags.push_back(id);
    }
  }
  return tags;
}

}  // namespace lumora
