// lumora-tags' exit statuses, once: the usage text lists them all.
#pragma once

namespace lumora::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitCheckFailed = 1;  // a check of the Add command failed
inline constexpr int kExitUsage = 2;        // bad options, categories or UTF-8, unreadable titles
inline constexpr int kExitSite = 3;         // the WordPress site refused or could not be reached
inline constexpr int kExitFailed = 4;       // the output could not be written, or memory ran out
inline constexpr int kExitStopped = 130;    // stopped by the user (Ctrl+C), as shells count it

}  // namespace lumora::cli
