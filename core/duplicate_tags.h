// A site's tags kept whole: every tag read, the tags that are the same tag
// in other spellings (same_tag.h) grouped, and each group merged into the
// tag it keeps. Conversations with the site that do no input or output, as
// the tagger's are (post_tagger.h): each says which requests to send,
// takes their answers, and ends with what it found or did.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/post_tagger.h"

namespace lumora {

// The pages of a listing asked for at once.
inline constexpr std::size_t kPagesAtOnce = 4;

// Tags that are the same tag: the one kept and those merged into it.
struct TagGroup {
  SiteTag keep;
  std::vector<SiteTag> merge;
};

// Every group of two or more tags with the same key. The tag kept is the
// one on most posts; on a tie the one in Persian letters, then the oldest
// (the lowest id). Groups in the order of their kept tags' ids, the tags
// merged in the order of their ids.
std::vector<TagGroup> DuplicateGroups(std::span<const SiteTag> tags);

// Each key's tag among the site's: the one a merge would keep.
std::map<std::u16string, SiteTag> TagsByKey(std::span<const SiteTag> tags);

// Reads every tag of the site, a page of 100 at a time, several at once.
class TagReader {
 public:
  TagReader();
  std::span<const SiteRequest> Requests() const { return requests_; }
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  bool Ended() const { return requests_.empty(); }
  TaggingEnd end() const { return end_; }
  const std::string& message() const { return message_; }
  const std::vector<SiteTag>& tags() const { return tags_; }

 private:
  void Fail(TaggingEnd end, std::string message);
  void AskMore();

  std::size_t next_ = 2, lastPage_ = 1, total_ = 0;
  bool counted_ = false;
  std::vector<SiteRequest> requests_;
  TaggingEnd end_ = TaggingEnd::Done;
  std::string message_;
  std::vector<SiteTag> tags_;
};

// How a run finds a tag about to be made under another spelling: the site's
// Lumora plugin looks keys up where the REST index lists its routes; else
// every tag of the site is read, once. Sets the run's facts.
class SpellingsReader {
 public:
  explicit SpellingsReader(SiteFacts& facts);
  std::span<const SiteRequest> Requests() const {
    return reading_ ? reader_.Requests() : std::span<const SiteRequest>(probe_);
  }
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  bool Ended() const { return reading_ ? reader_.Ended() : probe_.empty(); }
  TaggingEnd end() const { return reading_ ? reader_.end() : end_; }
  const std::string& message() const { return reading_ ? reader_.message() : message_; }

 private:
  SiteFacts& facts_;
  std::vector<SiteRequest> probe_;
  bool reading_ = false;
  TagReader reader_;
  TaggingEnd end_ = TaggingEnd::Done;
  std::string message_;
};

// What merging did to one post, for its line.
struct MergedPost {
  long long post = 0;
  bool done = false;
  std::string message;  // why not, when not
};

// Merges the groups: first whether the user may manage tags (nothing is
// changed otherwise) and whether the site's Lumora plugin records merges;
// then, some groups at a time, every post of any status that carries a
// merged tag gets each group's kept tag in the place of its first merged
// tag and loses the merged ones, its other tags kept in their order, one
// update a post; then the merges are recorded (with the plugin) and each
// merged tag that no post carries any more is deleted. At every moment a
// post carries the kept tag or the one it had, so a run stopped anywhere
// loses nothing, and another finishes the work.
class TagMerger {
 public:
  explicit TagMerger(std::vector<TagGroup> groups);
  std::span<const SiteRequest> Requests() const { return requests_; }
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  bool Ended() const { return requests_.empty(); }
  // Done even when some posts failed (they are in `posts`); otherwise what
  // ended the run.
  TaggingEnd end() const { return end_; }
  const std::string& message() const { return message_; }
  // Every post met so far, in order: the front end shows progress by them.
  const std::vector<MergedPost>& posts() const { return posts_; }
  // The posts to change, as the site counts them when each set of groups
  // starts: grows as the merging goes on.
  std::size_t postsToChange() const { return toChange_; }
  std::size_t tagsDeleted() const { return deleted_; }
  // Merged tags kept because a post that failed still carries them, or the
  // site would not delete them.
  const std::vector<SiteTag>& tagsKept() const { return kept_; }
  // Whether the site's Lumora plugin recorded the merges, so that a merged
  // tag's address leads to the kept tag's.
  bool recorded() const { return records_; }

 private:
  enum class Step { MayManage, ListPosts, UpdatePosts, RecordMerges, DeleteTags };
  // A listed post's tags before and after the merge.
  struct PostChange {
    long long post;
    std::vector<long long> before, after;
  };
  void Fail(TaggingEnd end, std::string message);
  void StartGroups();
  std::vector<long long> MergedIds() const;
  void ListPosts();
  void TakeListing(const SiteAnswer& answer, std::string_view unreachable);
  void SendUpdates();
  void TakeUpdates(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void DeleteTags();
  void SendDeletes();
  void TakeDeletes(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void NextGroups();

  std::vector<TagGroup> groups_;
  std::size_t first_ = 0, last_ = 0;  // the groups being merged: [first_, last_)
  Step step_ = Step::MayManage;
  std::vector<SiteRequest> requests_;
  std::vector<PostChange> queue_;  // the listed posts not yet updated
  std::vector<SiteTag> deleting_;  // the merged tags to delete, in order
  // These groups' posts changed and failed, and the tags the failed ones
  // still carry (which hold their merged tags back from deletion).
  std::vector<long long> changed_, failed_;
  std::vector<std::vector<long long>> failedTags_;
  std::size_t rounds_ = 0, counted_ = 0, toChange_ = 0, deleted_ = 0;
  bool records_ = false;
  TaggingEnd end_ = TaggingEnd::Done;
  std::string message_;
  std::vector<MergedPost> posts_;
  std::vector<SiteTag> kept_;
};

// A post's tags once a group is merged: the kept tag where the first of the
// merged ones was (or where it already was), the others left out.
std::vector<long long> TagsAfterMerging(std::span<const long long> tags, long long keep,
                                        std::span<const long long> merged);

}  // namespace lumora
