// A site's tags kept whole: its groups of the same tag listed, and each
// merged into the tag it keeps. Conversations with the site, as the
// tagger's are (site_conversation.h).
//
// The merge never takes a tag's meaning off anything: every post of every
// type and status that carried a merged tag ends carrying the kept tag in
// its place, or still carrying the merged tag; a merged tag is deleted only
// when nothing carries it, as the site itself knows it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/site_conversation.h"
#include "core/site_pages.h"
#include "core/tag_groups.h"

namespace lumora {

// The site's groups of the same tag. With the site's Lumora plugin, which
// keeps every tag's key, the tags of its groups come from one query of its
// own; without it every tag of the site is read. The groups and the tag
// each keeps are this core's (DuplicateGroups) either way.
class DuplicateLister {
 public:
  DuplicateLister();
  std::span<const SiteRequest> Requests() const;
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  bool Ended() const;
  TaggingEnd end() const;
  const SiteSentence& said() const;
  std::string message() const { return said().English(); }
  bool plugin() const { return plugin_; }
  // The tags read: the site's every tag, or with the plugin those in groups.
  const std::vector<SiteTag>& tags() const { return reader_->tags(); }
  std::vector<TagGroup> Groups() const { return DuplicateGroups(tags()); }

 private:
  std::vector<SiteRequest> probe_;
  std::optional<PageReader> reader_;
  bool plugin_ = false;
  TaggingEnd end_ = TaggingEnd::Done;
  SiteSentence said_;
};

// What merging did to one post, for its line.
struct MergedPost {
  long long post = 0;
  bool done = false;
  SiteSentence why;  // why not, when not
};

// A merged tag left on the site, and why.
struct KeptTag {
  SiteTag tag;
  SiteSentence why;
};

// Merges the groups. First whether the user may manage tags (nothing is
// changed otherwise), whether the site has Lumora's plugin and which types
// of posts take tags. Then, some groups at a time, for each type every post
// of any status, trash included, that carries a merged tag: read again just
// before it changes, the kept tag put on in the first merged tag's place,
// then the merged ones taken off, each answer checked. A kept tag that the
// site no longer has stops its group: nothing of it is deleted, and a post
// that lost a merged tag for it gets it back. Then each merged tag nothing
// carries is deleted: with the plugin, by the site itself, which checks
// every object in the same request, records the merge for the redirects
// and refuses what anything still carries; without it, only a tag that no
// listing shows on anything and that WordPress counts on no post. At every
// moment a post carries the kept tag or the one it had, so a run stopped
// anywhere loses nothing, and another finishes the work.
//
// A dry run changes nothing: it lists the posts that carry the merged tags
// and names each merged tag it could not prove empty after a merge (a type
// it may not list, or published posts that WordPress counts and no listing
// shows); with the plugin, the site proves it when it deletes.
class TagMerger : public SiteConversation {
 public:
  explicit TagMerger(std::vector<TagGroup> groups, bool dryRun = false);
  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  // end(): Done even when some posts or tags were left (they are named
  // below); otherwise what ended the run.
  // Every post met so far, in order: the front end shows progress by them.
  const std::vector<MergedPost>& posts() const { return posts_; }
  // The posts to change, as the site counts them when each type's listing
  // starts: grows as the merging goes on.
  std::size_t postsToChange() const { return toChange_; }
  std::size_t tagsDeleted() const { return deleted_; }
  // Merged tags left on the site (carried by a post, or not proved empty),
  // and in a dry run those that could not be proved empty.
  const std::vector<KeptTag>& tagsKept() const { return kept_; }
  // Whether the site's Lumora plugin deleted the tags, having recorded the
  // merges so that a merged tag's address leads to the kept tag's.
  bool recorded() const { return plugin_; }
  // Whether everything carried was moved and every merged tag deleted.
  bool Whole() const;
  // What the run met on the way (types of posts it may not list).
  const std::vector<SiteSentence>& notes() const { return notes_; }

 private:
  enum class Phase { Check, List, Move, Counts, Carriers, Merge, Delete };
  // A post being changed, a request at a time.
  struct Work {
    long long post = 0;
    std::size_t type = 0;
    enum class Stage { ReRead, Add, Remove, Restore } stage = Stage::ReRead;
    std::vector<long long> listed, now, sent;
  };

  void Fail(TaggingEnd end, SiteSentence said);
  void TakeCheck(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void StartGroups();
  std::vector<long long> MergedIds(bool activeOnly) const;
  std::string CarriersQuery(const std::vector<long long>& tags) const;
  void ListPosts();
  void TakeListing(const SiteAnswer& answer, std::string_view unreachable);
  void NextType();
  void AskWork();
  void TakeWork(std::span<const SiteAnswer> answers, std::string_view unreachable);
  bool Decide(Work& work);
  void FailPost(const Work& work, SiteSentence why);
  void StopGroup(std::size_t group);
  void Settle();
  void AskCounts();
  void TakeCounts(const SiteAnswer& answer, std::string_view unreachable);
  void AskCarriers();
  void TakeCarriers(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void AskMerge();
  void TakeMerge(const SiteAnswer& answer, std::string_view unreachable);
  void Keep(long long tag, SiteSentence why);
  void SendDeletes();
  void TakeDeletes(std::span<const SiteAnswer> answers, std::string_view unreachable);
  void NextGroups();
  const SiteTag* TagOf(long long id) const;

  std::vector<TagGroup> groups_;
  bool dryRun_;
  bool plugin_ = false;
  std::vector<std::string> routes_;   // each type of post that takes tags
  std::size_t first_ = 0, last_ = 0;  // the groups being merged: [first_, last_)
  std::vector<bool> stopped_;         // a group whose kept tag is gone
  Phase phase_ = Phase::Check;
  std::size_t type_ = 0;
  // This set's posts: listed and waiting, being changed, and met so far.
  std::vector<Work> queue_, active_;
  std::set<long long> met_, changed_, failed_;
  std::set<long long> heldBack_;  // merged tags a post left as it was still carries
  std::size_t counted_ = 0;       // the posts the type's first listing counted
  bool firstListing_ = true;
  // Settling without the plugin: each candidate's count, the carriers the
  // listings show, the types that would not be listed.
  std::vector<long long> candidates_;
  std::map<long long, long long> counts_;
  std::map<long long, std::size_t> published_;
  std::optional<PageReader> carriers_;
  std::vector<SiteTag> deleting_;
  std::size_t toChange_ = 0, deleted_ = 0;
  std::vector<MergedPost> posts_;
  std::vector<KeptTag> kept_;
  std::vector<SiteSentence> notes_;
};

}  // namespace lumora
