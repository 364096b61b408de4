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

// Runs the tool on UTF-8 arguments (without the program name); reads titles
// for --batch from `in` unless a file is named.
int RunTool(
    const std::vector<std::string>& args, Input& in, Output& out, Output& err,
    const HttpMaker& makeHttp = [] { return MakeHttp(); });

}  // namespace lumora::cli
