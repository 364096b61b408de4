// Putting Lumora's tags on WordPress posts, as a conversation with the site
// that does no input or output: the tagger says which requests to send next
// (under the site's REST root), takes their answers as they came and ends
// with an outcome that the front end shows. lumora-tags carries its
// requests over libcurl or WinHTTP, the plugin's scripts through the
// editor; every decision (what to ask, in which order, what an answer must
// look like, which tags go on) is made here.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pipeline.h"

namespace lumora {

// WordPress's batch route takes at most 25 requests a call.
inline constexpr std::size_t kTagsPerBatch = 25;
// A page of WordPress's REST API holds at most 100 items.
inline constexpr std::size_t kItemsPerPage = 100;

// The post's tags once Lumora's are on: its own first, in their order (none
// when they are replaced), then each of Lumora's not already there, in
// Lumora's order.
std::vector<long long> TagsAfterAdding(std::span<const long long> own,
                                       std::span<const long long> lumoras);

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
  ListTags,         // a page of the site's tags
  ReadIndex,        // the REST index: the routes the site has
  CheckUser,        // whether the user may manage tags
  RecordMerge,      // a merge, for its redirects, through the site's Lumora plugin
  DeleteTag,        // a merged tag no post carries any more
};
std::string_view StepName(SiteStep step);

// One request to the site's REST API.
struct SiteRequest {
  SiteStep step;
  std::string method;  // "GET" or "POST"
  std::string route;   // under the REST root: "wp/v2/posts/5"
  std::string query;   // escaped ("a=1&b=2"), or empty
  std::string body;    // JSON, for a POST
  // The statuses after which the requests sent with this one may go on;
  // after any other (or no answer), the front end starts no more of them.
  std::vector<long> fine;
  // An update's tags by id, and the names of Lumora's among them as the
  // site spells them: what an editor that saves the post itself puts on.
  std::vector<long long> tags;
  std::vector<std::u16string> names;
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

// What the site lets this run do.
struct TaggingPolicy {
  bool replace = false;       // leave exactly Lumora's tags
  bool existingOnly = false;  // put on only tags the site has, making none
  bool dryRun = false;        // say what would be sent, change nothing
  // The most of Lumora's tags a post gets: with existingOnly counted among
  // those the site has, otherwise the pipeline's own limit.
  std::optional<std::size_t> maxTags;
};

// How a post's tagging ended.
enum class TaggingEnd {
  Done,         // the post holds Lumora's tags (or held them already)
  DryRun,       // nothing sent that changes the site; `names` would go on
  CheckFailed,  // a check failed or no tag could go on: the post is as it was
  SiteFailed,   // the site refused, failed or answered wrongly
  UserRefused,  // the site refused the user (HTTP 401): nothing more can be done
  NotReached,   // a request had no answer: the front end's words
  Stopped,      // the user stopped before anything was changed
};

// Each end's name for scripts: "done", "dry-run", "check-failed"...
std::string_view EndName(TaggingEnd end);

struct TaggingOutcome {
  TaggingEnd end = TaggingEnd::Done;
  // Lines said on the way (what the profile did, tags not on the site).
  std::vector<std::string> notes;
  // The end in one line, in English, without the post's name.
  std::string message;
  // The failed check, for a front end that moves the focus.
  std::optional<FailedCheck> check;
  std::size_t tags = 0, added = 0, takenOff = 0;  // Lumora's tags on the post
  std::size_t notOnSite = 0;          // Lumora's tags the site has not (and did not make)
  std::size_t otherSpelling = 0;      // found in another spelling, put on instead of made
  std::vector<std::u16string> names;  // their names
  // Tags made for this post that it did not get, and those a request that
  // brought no readable answer may have made.
  std::vector<std::u16string> madeOnNoPost, maybeMade;
  // What the pipeline did, for the front end's sentence.
  std::size_t shortened = 0, leftOut = 0;
};

// A tag as the site lists it.
struct SiteTag {
  long long id = 0;
  std::u16string name;  // as its archive shows it (entities decoded)
  std::string slug;
  long long count = 0;  // the posts that carry it
};

// What the site is known to take, from post to post.
struct SiteFacts {
  std::optional<bool> batches;
  // How a tag about to be made is found under another spelling of the same
  // tag (same_tag.h), to be put on instead: the site's Lumora plugin looks
  // keys up in one request, or else the run has read every tag of the site
  // (each key's tag, as a merge would keep it).
  bool keyLookup = false;
  std::optional<std::map<std::u16string, SiteTag>> sameTags;
};

// One run over any number of posts: the request prepared once for
// WordPress under the site's policy.
class WordPressTagging {
 public:
  WordPressTagging(TagRequest request, TaggingPolicy policy);
  ~WordPressTagging();
  WordPressTagging(const WordPressTagging&) = delete;
  WordPressTagging& operator=(const WordPressTagging&) = delete;

  const TaggingPolicy& policy() const { return policy_; }
  TagPipeline& pipeline() { return pipeline_; }
  SiteFacts& facts() { return facts_; }

 private:
  TaggingPolicy policy_;
  TagPipeline pipeline_;
  SiteFacts facts_;
};

// One post: read; its title (or the one given) through the pipeline; its
// tags looked up by slug, then those the site has not made (in batches);
// the post read again and updated with its current tags and Lumora's; the
// update's answer checked.
class PostTagger {
 public:
  PostTagger(WordPressTagging& tagging, long long post,
             std::optional<std::u16string> title = std::nullopt);
  ~PostTagger();
  PostTagger(const PostTagger&) = delete;
  PostTagger& operator=(const PostTagger&) = delete;

  // The requests to send now, which do not depend on one another; none
  // once the tagging has ended.
  std::span<const SiteRequest> Requests() const;
  // Their answers, one a request, in order; where one brought no answer
  // (a status of 0), `unreachable` says why in the front end's words.
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  // The user asks to stop: before any tag is made the post is left at once;
  // once tags are being made, the post is finished so that none is left on
  // no post.
  void Stop();

  bool Ended() const;
  const TaggingOutcome& Outcome() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The posts to tag: every published post the user may edit, or those
// without a tag, page by page, one page at a time.
class PostLister {
 public:
  explicit PostLister(bool untaggedOnly);
  std::span<const SiteRequest> Requests() const;
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  bool Ended() const;
  // Done: the posts, by id; otherwise why not.
  TaggingEnd end() const { return end_; }
  const std::string& message() const { return message_; }
  const std::vector<std::string>& notes() const { return notes_; }
  const std::vector<long long>& posts() const { return posts_; }

 private:
  void Fail(TaggingEnd end, std::string message);

  bool untaggedOnly_;
  std::size_t page_ = 1, lastPage_ = 1, total_ = 0, seen_ = 0;
  std::vector<SiteRequest> requests_;
  TaggingEnd end_ = TaggingEnd::Done;
  std::string message_;
  std::vector<std::string> notes_;
  std::vector<long long> posts_;
};

// What the site said, for a message: "HTTP 403 code: its message", its
// text escaped as Shown (utf8.h) escapes it.
std::string SiteSaid(long status, std::string_view body);

// "the site refused the user (HTTP 401 ...)": the words for an answer of 401.
std::string RefusedUser(const SiteAnswer& answer);

// A title as its author sees it: WordPress keeps "&", "<", ">" and quotes
// in a raw title as entities when a user who may not post HTML saved it.
std::string WithoutEntities(std::string_view raw);

}  // namespace lumora
