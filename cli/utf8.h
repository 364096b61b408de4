// What lumora-tags quotes back in messages; the codec is the core's.
#pragma once

#include <string>
#include <string_view>

#include "core/utf8.h"

namespace lumora::cli {

// Bytes as a message may quote them on a terminal: well-formed UTF-8 as it
// is, but control characters (C0 and DEL as \xNN, C1 as \u0080, the
// bidirectional embeddings, overrides and isolates as \u202E) and bytes that
// are not UTF-8 (\xNN) escaped, so nothing typed or sent by a site can move
// the cursor, clear the screen, reverse the line or break its UTF-8.
std::string Shown(std::string_view bytes);

}  // namespace lumora::cli
