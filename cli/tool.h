// lumora-tags: Lumora's tag generation on the command line. The command line
// is its window and standard error its message box.
#pragma once

#include <string>
#include <vector>

#include "cli/streams.h"

namespace lumora::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitCheckFailed = 1;  // a check of the Add command failed
inline constexpr int kExitUsage = 2;        // bad options, categories or UTF-8, unreadable titles
inline constexpr int kExitSite = 3;         // the WordPress site refused or could not be reached
inline constexpr int kExitFailed = 4;       // the output could not be written, or memory ran out

// Runs the tool on UTF-8 arguments (without the program name); reads titles
// for --batch from `in` unless a file is named.
int RunTool(const std::vector<std::string>& args, Input& in, Output& out, Output& err);

}  // namespace lumora::cli
