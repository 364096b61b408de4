// The letter tables behind WordPress's slugs (core/wordpress.cpp only).
#pragma once

#include <string>

namespace lumora::wordpress {

// The ASCII WordPress writes in a slug for an accented letter (possibly
// none: the pound sign), or nullptr for a code point it keeps.
const char* WithoutAccent(char32_t point);

// Appends the lower case of a code point, as PHP's mb_strtolower gives it.
void AppendLowerCase(std::u32string& text, char32_t point);

}  // namespace lumora::wordpress
