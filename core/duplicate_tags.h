// A site's tags kept whole: every tag read, the tags that are the same tag
// in other spellings (same_tag.h) grouped, and each group merged into the
// tag it keeps. Conversations with the site that do no input or output, as
// the tagger's are (post_tagger.h): each says which requests to send,
// takes their answers, and ends with what it found or did.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/post_tagger.h"

namespace lumora {

// The pages of a listing asked for at once.
inline constexpr std::size_t kPagesAtOnce = 4;

struct SiteTag {
  long long id = 0;
  std::u16string name;  // as its archive shows it (entities decoded)
  std::string slug;
  long long count = 0;  // the posts that carry it
};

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

// What merging did to one post, for its line.
struct MergedPost {
  long long post = 0;
  bool done = false;
  std::string message;  // why not, when not
};

// Merges the groups: first whether the user may manage tags (nothing is
// changed otherwise); then, group by group, every post of any status that
// carries a merged tag gets the kept tag in the first merged tag's place
// and loses the merged ones, its other tags kept in their order, one
// update a post; then each merged tag that no post carries any more is
// deleted. At every moment a post carries the kept tag or the one it had,
// so a run stopped anywhere loses nothing, and another finishes the work.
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
  // The posts still to change, as the site counts them when a group starts.
  std::size_t postsToChange() const { return toChange_; }
  std::size_t tagsDeleted() const { return deleted_; }
  // Merged tags kept because a post that failed still carries them.
  const std::vector<SiteTag>& tagsKept() const { return kept_; }

 private:
  enum class Step { MayManage, ListPosts, UpdatePosts, DeleteTags };
  void Fail(TaggingEnd end, std::string message);
  void StartGroup();
  void ListPosts();
  void TakeListing(const SiteAnswer& answer, std::string_view unreachable);
  void SendUpdates();
  void TakeUpdates(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void DeleteTags();
  void NextGroup();

  std::vector<TagGroup> groups_;
  std::size_t group_ = 0;
  Step step_ = Step::MayManage;
  std::vector<SiteRequest> requests_;
  // A listed post's tags before and after the merge.
  struct PostChange {
    long long post;
    std::vector<long long> before, after;
  };
  std::vector<PostChange> queue_;  // the listed posts not yet updated
  std::vector<SiteTag> deleting_;  // the merged tags being deleted
  // This group's posts changed and failed, and the tags the failed ones
  // still carry (which hold their merged tags back from deletion).
  std::vector<long long> changedHere_, failedHere_;
  std::vector<std::vector<long long>> failedTags_;
  std::size_t rounds_ = 0, groupTotal_ = 0, toChange_ = 0, deleted_ = 0;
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
