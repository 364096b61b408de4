// Reading a WordPress listing page by page: the site's tags, the posts to
// tag, the tags of the plugin's groups or the posts that carry some tags.
// A conversation as the tagger's is (site_conversation.h). What the site
// changes while it is read is taken as it comes: a tag made meanwhile is
// read on a later page, one deleted shifts the pages (a tag read twice is
// one tag), and the count may change from page to page. What is kept is
// what the site sent, whatever it claims: the pages asked for follow its
// count, and an empty page, or one that brings nothing new, ends the
// reading, so no site can keep it going.
#pragma once

#include <cstddef>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/site_conversation.h"

namespace lumora {

// A post as a listing gives it.
struct ListedPost {
  long long id = 0;
  std::vector<long long> tags;
  std::string status;  // where the listing asks for it
};

class PageReader : public SiteConversation {
 public:
  enum class Items { Tags, Posts };
  // Pages of `route`, `query` (without the page) and `perPage` items each,
  // `atOnce` of them asked for together once the first has said how many
  // there are.
  PageReader(Items items, SiteStep step, std::string route, std::string query,
             std::size_t perPage = kItemsPerPage, std::size_t atOnce = kPagesAtOnce);

  void Take(std::span<const SiteAnswer> answers, std::string_view unreachable = {});
  void Stop();

  const std::vector<SiteTag>& tags() const { return tags_; }
  const std::vector<ListedPost>& posts() const { return posts_; }
  // The site's count of items, as its last page said it.
  std::size_t count() const { return count_; }
  // What the reading met on the way (pages that ended it early).
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  SiteRequest Page(std::size_t page) const;
  void Fail(TaggingEnd end, SiteSentence said);
  // Reads one answer's items; false when it ended the reading.
  bool TakePage(const SiteAnswer& answer, bool& fresh, bool& empty);

  Items items_;
  SiteStep step_;
  std::string route_, query_;
  std::size_t perPage_, atOnce_;
  std::size_t next_ = 2, lastPage_ = 1, count_ = 0;
  std::set<long long> read_;
  std::vector<std::string> notes_;
  std::vector<SiteTag> tags_;
  std::vector<ListedPost> posts_;
};

// Every tag of the site, oldest first.
PageReader EveryTag();
// Every published post the user may edit, with its tags, a page at a time.
PageReader PublishedPosts();
// The posts of a listing to tag: all, or those without a tag.
std::vector<long long> PostsToTag(const PageReader& listing, bool untaggedOnly);

}  // namespace lumora
