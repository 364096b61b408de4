// Tags that are the same tag in other spellings (same_tag.h), grouped, and
// what merging a group does to a post's tags. Plain functions of the tags a
// site listed; the conversations that read and merge them are in
// duplicate_tags.h, the tagger's lookups in post_tagger.h.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/site_conversation.h"

namespace lumora {

// Tags that are the same tag: the one kept and those merged into it.
struct TagGroup {
  SiteTag keep;
  std::vector<SiteTag> merge;
};

// Whether `a` is kept before `b` of the same key: the one on most posts;
// on a tie the one in Persian letters, then the oldest (the lowest id).
bool KeptBefore(const SiteTag& a, const SiteTag& b);

// Every group of two or more tags with the same key, each keeping the tag
// KeptBefore the others. Groups in the order of their kept tags' ids, the
// tags merged in the order of their ids; a tag listed twice is one tag.
std::vector<TagGroup> DuplicateGroups(std::span<const SiteTag> tags);

// Each key's tag among these: the one a merge would keep.
std::map<std::u16string, SiteTag> TagsByKey(std::span<const SiteTag> tags);

// A post's tags with a group's kept tag put on: where the first of the
// merged ones is, the merged ones still there (nothing changes when the
// post holds the kept tag already, or none of the merged).
std::vector<long long> TagsWithKept(std::span<const long long> tags, long long keep,
                                    std::span<const long long> merged);

// A post's tags once a group is merged: the kept tag where the first of the
// merged ones was (or where it already was), the others left out.
std::vector<long long> TagsAfterMerging(std::span<const long long> tags, long long keep,
                                        std::span<const long long> merged);

}  // namespace lumora
