// Publishing tags to a WordPress site over its REST API: the post's title
// (or one given), the WordPress profile of the chosen rows, the tags found or
// made, then the post updated, once every tag id is known.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/address.h"
#include "cli/http.h"
#include "cli/streams.h"
#include "core/pipeline.h"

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
  bool replace = false;          // leave exactly the new tags
  bool dryRun = false;           // say what would be sent, change nothing
  bool existingOnly = false;     // put on only tags the site has, making none
  // With existingOnly, the most tags a post gets, counted after the choice
  // (otherwise the request's own limit).
  std::optional<std::size_t> maxTags;
  // Asked before each post: true once the user has asked to stop (Ctrl+C).
  // A post is updated by one request, so each is done or untouched.
  std::function<bool()> stopped = [] { return false; };
};

// The site's address read, when a password may go there: https://, or
// http:// only to a loopback host, and no user or password in it. Otherwise
// the reason it may not, in `refusal`.
std::optional<Address> SiteAddress(const std::string& site, std::string& refusal);

// Publishes to every post, each once; `title` (when given) stands for each
// post's own. Returns the exit status: 0 done, 1 a check failed (a post left
// as it was), 3 the site refused, could not be reached or gave an answer
// that is not WordPress's, 130 stopped by the user (each failure said in one
// line on `err`; with several posts, a last line names every post not
// done).
// `pipeline` is the request's, for WordPress.
int Publish(const PublishOptions& options, const std::optional<std::u16string>& title,
            TagPipeline& pipeline, Http& http, Output& out, Output& err);

}  // namespace lumora::cli
