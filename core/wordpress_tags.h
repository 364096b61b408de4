// How Lumora puts tags onto a WordPress post, for every front end that does
// it (lumora-tags' publishing and the editor's panel); the requests are each
// front end's own.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace lumora {

// WordPress's batch route takes at most 25 requests a call.
inline constexpr std::size_t kTagsPerBatch = 25;

// The post's tags once Lumora's are on: its own first, in their order (none
// when they are replaced), then each of Lumora's not already there, in
// Lumora's order.
std::vector<long long> TagsAfterAdding(std::span<const long long> own,
                                       std::span<const long long> lumoras);

// Which of Lumora's tags go on a post, by index: those the site has or made
// (an id of 0: one it has not and did not make, where the user may not make
// tags or asked for none to be made), in order, then the first `most` of
// those when there is a limit.
std::vector<std::size_t> TagsToPutOn(std::span<const long long> ids,
                                     std::optional<std::size_t> most);

}  // namespace lumora
