// The letter tables behind WordPress's slugs (core/wordpress.cpp only).
#pragma once

#include <string>

namespace lumora::wordpress {

// The ASCII WordPress writes in a slug for an accented letter (possibly
// none: the pound sign), or nullptr for a code point it keeps.
const char* WithoutAccent(char32_t point);

// The lower case of a code point, as PHP's mb_strtolower gives it (one code
// point for one, U+0130 aside, which never reaches it).
char32_t LowerCase(char32_t point);

}  // namespace lumora::wordpress
