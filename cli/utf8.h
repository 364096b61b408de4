// What lumora-tags quotes back in messages: escaped as the core escapes a
// site's words (Shown); the codec is the core's.
#pragma once

#include "core/post_tagger.h"
#include "core/utf8.h"

namespace lumora::cli {

using lumora::Shown;

}  // namespace lumora::cli
