// Publishing tags to a WordPress site over its REST API: the posts listed
// or chosen, each one tagged by the core's tagger, whose requests
// lumora-tags carries and whose outcome it writes, one line a post.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/address.h"
#include "cli/http.h"
#include "cli/streams.h"
#include "core/post_tagger.h"

namespace lumora::cli {

// The posts to tag: those listed, every published post of the site without
// a tag, or every published post the user may edit.
enum class PostChoice { Listed, Untagged, All };

struct PublishOptions {
  std::string site;  // the site's address, as given
  Address address;   // the same, read (SiteAddress)
  std::string user;
  std::string password;  // an application password
  PostChoice choice = PostChoice::Listed;
  std::vector<long long> posts;  // the listed ones
  TaggingPolicy policy;
  // --duplicates: list the site's groups of the same tag instead; with
  // merge, merge them (policy.dryRun: only list).
  bool duplicates = false;
  bool merge = false;
  // Asked before each request: true once the user has asked to stop
  // (Ctrl+C). A post is updated by one request, so each is done or
  // untouched.
  std::function<bool()> stopped = [] { return false; };
};

// Publishes to every post, each once; `title` (when given) stands for each
// post's own. Returns the exit status: 0 done, 1 a check failed (a post left
// as it was), 3 the site refused, could not be reached or gave an answer
// that is not WordPress's, 130 stopped by the user (each failure said in one
// line on `err`; with several posts, a last line names every post not
// done).
// The exit status of a conversation with the site that ended so: 0 done
// (or a dry run), 1 a check failed, 3 the site, 130 stopped.
int StatusOf(TaggingEnd end);

int Publish(const PublishOptions& options, const std::optional<std::u16string>& title,
            WordPressTagging& tagging, Http& http, Output& out, Output& err);

}  // namespace lumora::cli
