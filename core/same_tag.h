// When two tag names are the same tag on a Persian site: Persian is typed
// on Arabic and Persian keyboards, with or without the zero-width
// non-joiner, in three sets of digits and with optional vowel marks, and
// WordPress keeps each spelling as a tag of its own. The rules are the ones
// Persian text normalisers share (docs/duplicates.md lists them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The name with every difference that does not make another tag taken out:
//  - Arabic yeh and alef maksura as Farsi yeh, Arabic kaf and swash kaf as
//    keheh, heh with yeh above (ۀ) as heh with hamza above (هٔ);
//  - Persian and Arabic-Indic digits as Latin ones;
//  - vowel marks (U+064B-U+065F, U+0670) and tatweel left out;
//  - a zero-width non-joiner as a space; runs of spaces, non-joiners and
//    no-break spaces as one space, none at either end; zero-width joiners,
//    bidi marks, embeddings, overrides and isolates left out.
// A word with a space and the same word without one stay apart: "بازی کن"
// (play) is not "بازیکن" (player).
std::u16string SameTagKey(std::u16string_view name);

// Whether a name is written with Persian letters already (none of the
// Arabic forms above): the spelling a group of the same tag keeps, other
// things equal.
bool InPersianLetters(std::u16string_view name);

// The spellings of the same tag that people commonly type, other than the
// name itself: its yeh and kaf all Persian or all Arabic, its digits all
// Latin, Persian or Arabic-Indic, and its non-joiners as they are or as
// spaces; at most 24. What a site without Lumora's plugin can be asked for
// by slug; other spellings (vowel marks, tatweel, a mix of keyboards) only
// the key finds.
std::vector<std::u16string> CommonSpellings(std::u16string_view name);

}  // namespace lumora
