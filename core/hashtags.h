// Destinations beyond WordPress: hashtags that Instagram, Telegram and X
// each read whole, and YouTube's tag box. Both are profiles of the pipeline.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "core/pipeline.h"

namespace lumora {

// At most this many characters after "#": no app cuts a hashtag this short
// (Telegram reads 256), and a longer one is no longer a tag anyone types.
inline constexpr std::size_t kLongestHashtag = 100;

// Each tag as one hashtag: "#" and its words joined by "_". Vowel marks,
// tatweel, joiners, zero-width spaces, bidi marks and controls and the byte
// order mark are taken out; a zero-width non-joiner stays only between two
// letters; every other run of characters that are not letters or digits
// (spaces, "_", punctuation, emoji) becomes one "_", none at either end. A
// hashtag with no letter, or a repeat (Latin letter case aside), is left out;
// one past kLongestHashtag is cut after its last whole word that fits. The
// text is the hashtags separated by a space.
std::unique_ptr<Profile> MakeHashtagsProfile(std::span<const Tag> tags, std::u16string_view);

// Tags for YouTube's tag box: "," (which would split a tag), "<" and ">"
// (which YouTube refuses) taken out, repeats (Latin letter case aside) left
// out, and the whole field kept within kYouTubeBudget as YouTube counts it:
// each tag's length, 2 more for a tag with a space (YouTube quotes it) and 1
// for each "," between tags. A tag that would pass the budget is left out and
// later, shorter ones still go in. The text is the tags joined by ",".
std::unique_ptr<Profile> MakeYouTubeProfile(std::span<const Tag> tags, std::u16string_view);

// The YouTube length of a tag field made of these names.
std::size_t YouTubeLength(std::span<const std::u16string_view> names);

}  // namespace lumora
