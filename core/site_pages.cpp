/*
 * Reads a listing in rounds. The constructor asks for page 1; Take matches the answers to
 * requests_ by position, files their items through TakePage and puts the next round in requests_,
 * until that is empty, which is what Ended looks at. read_ holds the ids of every page so far, so
 * an item is kept once. A failure or a stop clears the requests but leaves the items already read.
 */
#include "core/site_pages.h"

#include <algorithm>
#include <utility>

#include "core/site_answer.h"
#include "core/utf8.h"

namespace lumora {

using namespace site;  // NOLINT(google-build-using-namespace): the answers this file reads

// Page 1 goes alone, as the number of pages is known only from its answer; next_ therefore starts
// at 2. An atOnce of 0 is raised to 1, or Take would ask for nothing after page 1 and end as if
// done.
PageReader::PageReader(Items items, SiteStep step, std::string route, std::string query,
                       std::size_t perPage, std::size_t atOnce)
    : items_(items),
      step_(step),
      route_(std::move(route)),
      query_(std::move(query)),
      perPage_(perPage),
      atOnce_(std::max<std::size_t>(atOnce, 1)) {
  requests_.push_back(Page(1));
}

SiteRequest PageReader::Page(std::size_t page) const {
  // The page number must stay last in the query: Take reads it back from after the last "=".
  return {step_,
          "GET",
          route_,
          query_ + "&per_page=" + std::to_string(perPage_) + "&page=" + std::to_string(page),
          {},
          kOk,
          {},
          {},
          SiteShape::Array};
}

void PageReader::Fail(TaggingEnd end, SiteSentence said) {
  end_ = end;
  said_ = std::move(said);
  requests_.clear();
}

void PageReader::Stop() { Fail(TaggingEnd::Stopped, SiteSentence(SiteWords::kStoppedReading)); }

// fresh and empty gather over a whole round: a page may turn them on, none turns them off. Items
// ahead of a malformed one on the same page are already kept when this fails.
bool PageReader::TakePage(const SiteAnswer& answer, bool& fresh, bool& empty) {
  const auto wrong = [this] {
    Fail(TaggingEnd::SiteFailed, SiteSentence(items_ == Items::Tags ? SiteWords::kTagsListWrong
                                                                    : SiteWords::kPostsListWrong));
    return false;
  };
  // WordPress gives both counts with every page, the pages those items fill.
  const std::optional<std::size_t> total = CountOf(answer.total);
  const std::optional<std::size_t> pages = CountOf(answer.totalPages);
  // Rounded up: 250 items at 100 a page must come with 3 pages, and 0 items with 0 pages.
  if (!total || !pages || *pages != (*total + perPage_ - 1) / perPage_) return wrong();
  count_ = *total;
  // A later answer that counts fewer pages does not lower this.
  lastPage_ = std::max(lastPage_, *pages);
  const Answer body(answer.body);
  if (!body.Parsed() || !body.Root().IsArray() || body.Root().Size() > perPage_) return wrong();
  empty = empty || body.Root().Empty();
  for (const Json& each : body.Root().GetArray()) {
    const std::optional<long long> id = IdOf(Member(&each, "id"));
    if (!id) return wrong();
    // An item read already (the pages moved under a tag made meanwhile) is
    // not new.
    if (items_ == Items::Posts) {
      std::optional<std::vector<long long>> tags = IdsOf(Member(&each, "tags"));
      if (!tags) return wrong();
      // The continue also skips fresh = true, which is how a round of repeats alone comes to end
      // the reading.
      if (!read_.insert(*id).second) continue;
      posts_.push_back({*id, std::move(*tags), StringOf(Member(&each, "status"))});
    } else {
      const Json* name = Member(&each, "name");
      const Json* slug = Member(&each, "slug");
      const Json* count = Member(&each, "count");
      if (name == nullptr || !name->IsString() || slug == nullptr || !slug->IsString() ||
          count == nullptr || !count->IsInt64() || count->GetInt64() < 0) {
        return wrong();
      }
      if (!read_.insert(*id).second) continue;
      tags_.push_back({*id, DecodeUtf8(WithoutEntities(StringOf(name))).value_or(u""),
                       StringOf(slug), count->GetInt64()});
    }
    fresh = true;
  }
  return true;
}

void PageReader::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  // Answers that come after the end, or in another number than the requests, change nothing.
  if (requests_.empty() || answers.size() != requests_.size()) return;
  bool fresh = false, empty = false;
  std::size_t emptyPage = 0;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const SiteAnswer& answer = answers[i];
    // This must come before the test for 0: a request not sent may have that status too and would
    // pass for an unreachable site.
    if (!answer.sent) continue;
    if (answer.status == 0) {
      return Fail(TaggingEnd::NotReached,
                  SiteSentence(SiteWords::kGiven, {std::string(unreachable)}));
    }
    if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
    if (answer.status != 200) {
      return Fail(TaggingEnd::SiteFailed,
                  SiteSentence(SiteWords::kPagesFailed, {SiteSaid(answer.status, answer.body)}));
    }
    const bool wasEmpty = empty;
    if (!TakePage(answer, fresh, empty)) return;
    if (empty && !wasEmpty) {
      // The first empty page of the round, for the note: "...&per_page=100&page=7" gives 7.
      const std::string& query = requests_[i].query;
      emptyPage = CountOf(std::string_view(query).substr(query.rfind('=') + 1)).value_or(0);
    }
  }
  // Those not started once one failed are asked again.
  std::vector<SiteRequest> again;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (!answers[i].sent) again.push_back(requests_[i]);
  }
  // An empty page, or pages of what was read already, end it.
  if (again.empty() && (empty || !fresh)) {
    // next_ is the first page not asked for yet, so a note is due only when pages are left unread.
    // With page 3 of 5 empty, read one at a time, next_ is 4 and the note names page 3.
    if (next_ <= lastPage_) {
      notes_.push_back(Joined(
          {"the site's page ", std::to_string(emptyPage ? emptyPage : next_ - 1), " of ",
           std::to_string(lastPage_), " held nothing new to this user; the listing ends there"}));
    }
    requests_.clear();
    return;
  }
  requests_ = std::move(again);
  // Requests to repeat count towards atOnce_: with 4 at once and one to repeat, three new pages
  // join it. Past lastPage_ with none to repeat, requests_ stays empty and the reading ends as
  // Done.
  for (; next_ <= lastPage_ && requests_.size() < atOnce_; ++next_)
    requests_.push_back(Page(next_));
}

PageReader EveryTag() {
  return {PageReader::Items::Tags, SiteStep::ListTags, "wp/v2/tags",
          "context=view&orderby=id&order=asc&hide_empty=0&_fields=id,name,slug,count"};
}

// Pages hold only the posts the user may edit, so a page may be short, or
// even empty, while more follow: one page at a time, by the site's count.
PageReader PublishedPosts() {
  return {PageReader::Items::Posts,
          SiteStep::ListPosts,
          "wp/v2/posts",
          "status=publish&context=edit&orderby=id&order=asc&_fields=id,tags",
          kItemsPerPage,
          1};
}

std::vector<long long> PostsToTag(const PageReader& listing, bool untaggedOnly) {
  std::vector<long long> posts;
  for (const ListedPost& post : listing.posts()) {
    if (!untaggedOnly || post.tags.empty()) posts.push_back(post.id);
  }
  return posts;
}

}  // namespace lumora
