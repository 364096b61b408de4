// Putting Lumora's tags on WordPress posts, as a conversation with the site
// (site_conversation.h): the tagger says which requests to send next (under
// the site's REST root), takes their answers as they came and ends with an
// outcome that the front end shows. Every decision (what to ask, in which
// order, what an answer must look like, which tags go on) is made here.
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
#include "core/site_conversation.h"

namespace lumora {

// The post's tags once Lumora's are on: its own first, in their order (none
// when they are replaced), then each of Lumora's not already there, in
// Lumora's order.
std::vector<long long> TagsAfterAdding(std::span<const long long> own,
                                       std::span<const long long> lumoras);

// What the site lets this run do.
struct TaggingPolicy {
  bool replace = false;       // leave exactly Lumora's tags
  bool existingOnly = false;  // put on only tags the site has, making none
  bool dryRun = false;        // say what would be sent, change nothing
  // The most of Lumora's tags a post gets: with existingOnly counted among
  // those the site has, otherwise the pipeline's own limit.
  std::optional<std::size_t> maxTags;
};

struct TaggingOutcome {
  TaggingEnd end = TaggingEnd::Done;
  // Lines said on the way (what the profile did, tags not on the site).
  std::vector<std::string> notes;
  // The end in one line, without the post's name: in English, and as the
  // core words it in either language.
  std::string message;
  SiteSentence said;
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

// What the site is known to take, from post to post.
struct SiteFacts {
  std::optional<bool> batches;
  // How a tag about to be made is found under another spelling of the same
  // tag (same_tag.h), to be put on instead: the site's Lumora plugin looks
  // keys up in one request; without it the lookup by slug asks for the
  // spellings people commonly type too (CommonSpellings).
  bool keyLookup = false;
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

// Whether the site's Lumora plugin is there to look tags up by key: the
// REST index read once a run, which sets the run's facts. Without it the
// run says so once (`note`).
class SiteProbe : public SiteConversation {
 public:
  explicit SiteProbe(SiteFacts& facts);
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  const std::string& note() const { return note_; }

 private:
  SiteFacts& facts_;
  std::string note_;
};

}  // namespace lumora
