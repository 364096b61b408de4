// Which items of a list repeat an earlier one: sorted, not compared in
// pairs and not hashed, so that no list, however it is made, costs more
// than n log n comparisons.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace lumora {

// For each of `count` items, whether an earlier one has the same key;
// key(i) gives item i's key (any ordered type, a string view for one).
template <typename Key>
std::vector<char> EarlierRepeats(std::size_t count, Key&& key) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Among equal keys the earliest item first: ordered by index too, so a
  // plain sort does, without the temporary buffer (and the exception
  // runtime it brings into the window's executable) of a stable one.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (key(a) < key(b)) return true;
    return !(key(b) < key(a)) && a < b;
  });
  std::vector<char> repeats(count, 0);
  for (std::size_t k = 1; k < count; ++k) {
    repeats[order[k]] = static_cast<char>(key(order[k]) == key(order[k - 1]));
  }
  return repeats;
}

}  // namespace lumora
