// lumora-tags --duplicates: the site's tags read and their groups of the
// same tag written; with --merge, each group merged, a line for each post
// that failed and a last line for the whole. The core decides what to ask
// and what to change (duplicate_tags.h); this carries and reports.
#pragma once

#include "cli/http.h"
#include "cli/publish.h"
#include "cli/streams.h"

namespace lumora::cli {

// Returns the exit status: 0 done, 1 the user may not manage tags, 3 the
// site refused, failed or a post could not be changed, 130 stopped.
int Deduplicate(const PublishOptions& options, bool json, Http& http, Output& out, Output& err);

}  // namespace lumora::cli
