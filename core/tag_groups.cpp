/*
 * Finds tags whose names share a SameTagKey and works out what merging them does to a post's tags.
 * DuplicateGroups and TagsByKey both choose by KeptBefore, so a lookup and a merge settle on the
 * same tag. TagsWithKept puts the kept tag beside the merged ones, while TagsAfterMerging puts it
 * in their place; both return a new list.
 */
#include "core/tag_groups.h"

#include <algorithm>
#include <utility>

#include "core/same_tag.h"

namespace lumora {
namespace {

bool Carries(std::span<const long long> tags, long long id) {
  return std::find(tags.begin(), tags.end(), id) != tags.end();
}

}  // namespace

bool KeptBefore(const SiteTag& a, const SiteTag& b) {
  if (a.count != b.count) return a.count > b.count;
  const bool persianA = InPersianLetters(a.name), persianB = InPersianLetters(b.name);
  if (persianA != persianB) return persianA;
  // Ids differ between tags, so two tags never tie and the choice does not hang on their order in
  // the list.
  return a.id < b.id;
}

std::vector<TagGroup> DuplicateGroups(std::span<const SiteTag> tags) {
  // A tag listed twice is still one tag: it must never be merged into itself.
  std::map<long long, const SiteTag*> byId;
  for (const SiteTag& tag : tags) byId.emplace(tag.id, &tag);
  std::map<std::u16string, std::vector<const SiteTag*>> byKey;
  for (const auto& [id, tag] : byId) {
    std::u16string key = SameTagKey(tag->name);
    // Tags without a key are left out; filed under the empty key they would be merged with one
    // another.
    if (!key.empty()) byKey[std::move(key)].push_back(tag);
  }
  std::vector<TagGroup> groups;
  for (auto& [key, same] : byKey) {
    if (same.size() < 2) continue;
    const auto kept =
        std::min_element(same.begin(), same.end(),
                         [](const SiteTag* a, const SiteTag* b) { return KeptBefore(*a, *b); });
    // Copied, since the pointers lead into the caller's tags.
    TagGroup group{**kept, {}};
    for (const SiteTag* tag : same) {
      if (tag != *kept) group.merge.push_back(*tag);  // in id order, as byId gave them
    }
    groups.push_back(std::move(group));
  }
  std::sort(groups.begin(), groups.end(),
            [](const TagGroup& a, const TagGroup& b) { return a.keep.id < b.keep.id; });
  return groups;
}

std::map<std::u16string, SiteTag> TagsByKey(std::span<const SiteTag> tags) {
  std::map<std::u16string, SiteTag> byKey;
  for (const SiteTag& tag : tags) {
    std::u16string key = SameTagKey(tag.name);
    if (key.empty()) continue;
    const auto [at, added] = byKey.emplace(std::move(key), tag);
    if (!added && KeptBefore(tag, at->second)) at->second = tag;
  }
  return byKey;
}

std::vector<long long> TagsWithKept(std::span<const long long> tags, long long keep,
                                    std::span<const long long> merged) {
  std::vector<long long> with(tags.begin(), tags.end());
  if (Carries(tags, keep)) return with;
  const auto first =
      std::find_if(with.begin(), with.end(), [&](long long id) { return Carries(merged, id); });
  // Tags 5, 8, 9 with 2 kept and 8 merged give 5, 2, 8, 9.
  if (first != with.end()) with.insert(first, keep);
  return with;
}

std::vector<long long> TagsAfterMerging(std::span<const long long> tags, long long keep,
                                        std::span<const long long> merged) {
  std::vector<long long> after;
  after.reserve(tags.size());
  const bool hasKeep = Carries(tags, keep);
  for (const long long id : tags) {
    if (Carries(merged, id)) {
      // Tags 5, 8, 9, 7 with 2 kept and 8 and 7 merged give 5, 2, 9: the 8 becomes 2, and the 7
      // finds it there. merged must not hold keep, or a post that carries the kept tag would lose
      // it here.
      if (!hasKeep && !Carries(after, keep)) after.push_back(keep);
    } else if (!Carries(after, id)) {
      after.push_back(id);
    }
  }
  return after;
}

}  // namespace lumora
