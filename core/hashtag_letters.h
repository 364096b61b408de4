// Which characters a hashtag is made of, as X and Telegram both read them.
#pragma once

namespace lumora {

enum class HashtagChar { Other, Letter, Digit };

HashtagChar HashtagCharOf(char32_t point);

}  // namespace lumora
