// The words every conversation with a WordPress site shares: what a request
// is for, the request and its answer as they came, how a conversation ends
// and a tag as the site lists it. The tagger (post_tagger.h), the page
// reader (site_pages.h), the lister and the merger (duplicate_tags.h) speak
// them; each says which requests to send next, takes their answers and ends
// with an outcome, doing no input or output of its own. lumora-tags carries
// the requests over libcurl or WinHTTP, the plugin's scripts through the
// editor.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/texts.h"

namespace lumora {

// WordPress's batch route takes at most 25 requests a call.
inline constexpr std::size_t kTagsPerBatch = 25;
// A page of WordPress's REST API holds at most 100 items.
inline constexpr std::size_t kItemsPerPage = 100;
// The pages of a listing asked for at once.
inline constexpr std::size_t kPagesAtOnce = 4;
// The namespace of the routes that the site's Lumora plugin adds.
inline constexpr std::string_view kPluginNamespace = "lumora-tags/v1";

// What a request is for.
enum class SiteStep {
  ReadPost,         // its title and tags
  LookUpTags,       // the tags with these slugs
  LookUpSpellings,  // the tags with these keys, through the site's Lumora plugin
  ProbeBatches,     // whether the site has the batch route (WordPress 5.6)
  MakeTags,         // in one batch, or one tag where the site has no batches
  ReReadPost,       // its tags now, just before the update
  UpdatePost,       // its tags, in one request
  ListPosts,        // a page of the posts to tag, or of those with a merged tag
  ListTags,         // a page of the site's tags, or of those of a group
  ReadIndex,        // the REST index: the routes the site has
  CheckUser,        // whether the user may manage tags
  ListTypes,        // the types of posts and which take tags
  ReadTags,         // merged tags' counts of posts, before they are deleted
  MergeTags,  // through the site's Lumora plugin: recorded, and deleted if nothing carries them
  DeleteTag,  // a merged tag nothing carries any more
};
std::string_view StepName(SiteStep step);

// What a whole answer's JSON must be for the requests after it to go on.
enum class SiteShape : unsigned char { Object, Array, Any };

// One request to the site's REST API.
struct SiteRequest {
  SiteStep step;
  std::string method;  // "GET" or "POST"
  std::string route;   // under the REST root: "wp/v2/posts/5"
  std::string query;   // escaped ("a=1&b=2"), or empty
  std::string body;    // JSON, for a POST
  // The statuses after which the requests sent with this one may go on;
  // after any other (or no answer, or a 2xx answer whose JSON is not
  // `shape`), the front end starts no more of them (GoesOn).
  std::vector<long> fine;
  // An update's tags by id, and the names of Lumora's among them as the
  // site spells them: what an editor that saves the post itself puts on.
  std::vector<long long> tags;
  std::vector<std::u16string> names;
  SiteShape shape = SiteShape::Object;
};

// A site's answer as it came; a status of 0: no answer, or not sent (once a
// request failed, those after it are not started).
struct SiteAnswer {
  long status = 0;
  bool sent = true;
  std::string body;
  std::string total;       // the X-WP-Total header, or empty
  std::string totalPages;  // the X-WP-TotalPages header, or empty
};

// Whether the requests sent with `request` may go on after this answer: its
// status is one the request counts as fine and, when it is 2xx, its body is
// whole JSON of the shape asked for. A front end asks it of each answer as
// it comes: an answer cut short (a PHP error in the middle of it) stops the
// round as a refusal does.
bool GoesOn(const SiteRequest& request, long status, std::string_view body);

// How a conversation ended.
enum class TaggingEnd {
  Done,         // it did what it was asked (a post holds Lumora's tags, every page read...)
  DryRun,       // nothing sent that changes the site; `names` would go on
  CheckFailed,  // a check failed or no tag could go on: the site is as it was
  SiteFailed,   // the site refused, failed or answered wrongly
  UserRefused,  // the site refused the user (HTTP 401): nothing more can be done
  NotReached,   // a request had no answer: the front end's words
  Stopped,      // the user stopped it
};

// Each end's name for scripts: "done", "dry-run", "check-failed"...
std::string_view EndName(TaggingEnd end);

// A tag as the site lists it.
struct SiteTag {
  long long id = 0;
  std::u16string name;  // as its archive shows it (entities decoded)
  std::string slug;
  long long count = 0;  // the published posts that carry it, as WordPress counts
};

// What a conversation says of the site: clauses of the core's words
// (texts.h), joined by "; ", each filled with texts (what the site said, a
// tag's name, a type of post; UTF-8 as they came) and numbers. Worded in
// English for lumora-tags and in Persian for a Persian admin, where what
// the site said stays as it said it, isolated within the sentence.
struct SiteSentence {
  struct Clause {
    SiteWords words = SiteWords::kGiven;
    std::vector<std::string> texts;
    std::vector<std::size_t> numbers;
  };
  std::vector<Clause> clauses;

  SiteSentence() = default;
  explicit SiteSentence(SiteWords words, std::vector<std::string> texts = {},
                        std::vector<std::size_t> numbers = {}) {
    Then(words, std::move(texts), std::move(numbers));
  }
  SiteSentence& Then(SiteWords words, std::vector<std::string> texts = {},
                     std::vector<std::size_t> numbers = {}) {
    clauses.push_back({words, std::move(texts), std::move(numbers)});
    return *this;
  }
  bool empty() const { return clauses.empty(); }
  // The sentence in English (UTF-8), or in Persian.
  std::string English() const;
  std::u16string Persian() const;
};

// What a conversation shows its front end, whatever it is about: the
// requests to send now (none once it has ended), how it ended and what it
// says of the site.
class SiteConversation {
 public:
  std::span<const SiteRequest> Requests() const { return requests_; }
  bool Ended() const { return requests_.empty(); }
  TaggingEnd end() const { return end_; }
  const SiteSentence& said() const { return said_; }
  std::string message() const { return said_.English(); }

 protected:
  std::vector<SiteRequest> requests_;
  TaggingEnd end_ = TaggingEnd::Done;
  SiteSentence said_;
};

// What the site said, for a message: "HTTP 403 code: its message", its
// text escaped as Shown (utf8.h) escapes it.
std::string SiteSaid(long status, std::string_view body);

// "the site refused the user (HTTP 401 ...)": the words for an answer of 401.
SiteSentence RefusedUser(const SiteAnswer& answer);

// A name or title as its author sees it: WordPress keeps "&", "<", ">" and
// quotes as entities in a raw title saved by a user who may not post HTML,
// and in a tag's name.
std::string WithoutEntities(std::string_view raw);

// The REST index (`_fields=namespaces`) asked for, and whether its answer
// lists the routes of the site's Lumora plugin.
SiteRequest IndexRequest();
bool HasLumoraPlugin(const SiteAnswer& index);

}  // namespace lumora
