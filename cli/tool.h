// lumora-tags: Lumora's tag generation on the command line. The command line
// is its window and standard error its message box.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/http.h"
#include "cli/streams.h"

namespace lumora::cli {

// Where publishing gets its HTTP client: the real one, or a test's.
using HttpMaker = std::function<std::unique_ptr<Http>()>;

// Starts watching for the user's request to stop (Ctrl+C) and gives what
// tells whether one came; publishing asks it before each request, so that
// each post is done or untouched. Elsewhere, or a second time, Ctrl+C ends
// the tool at once.
using StopWatch = std::function<std::function<bool()>()>;

// Runs the tool on UTF-8 arguments (without the program name); reads titles
// for --batch from `in` unless a file is named.
int RunTool(
    const std::vector<std::string>& args, Input& in, Output& out, Output& err,
    const HttpMaker& makeHttp = [] { return MakeHttp(); },
    const StopWatch& watchStop = [] { return [] { return false; }; });

}  // namespace lumora::cli
