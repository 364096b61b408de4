#include "core/duplicate_tags.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/same_tag.h"
#include "core/site_answer.h"
#include "core/utf8.h"

namespace lumora {
namespace {

using site::Answer;
using site::CountOf;
using site::IdOf;
using site::IdsOf;
using site::Joined;
using site::Json;
using site::kOk;
using site::Member;
using site::StringOf;

// Updates sent at once: enough to keep a site busy, few enough that a
// shared host does not take them for an attack.
constexpr std::size_t kUpdatesAtOnce = 8;

SiteRequest TagPage(std::size_t page) {
  return {SiteStep::ListTags,
          "GET",
          "wp/v2/tags",
          "context=view&per_page=100&orderby=id&order=asc&_fields=id,name,slug,count&page=" +
              std::to_string(page),
          {},
          kOk,
          {},
          {}};
}

std::string IdList(std::span<const long long> ids) {
  std::string list;
  for (const long long id : ids) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
  }
  return list;
}

bool Carries(std::span<const long long> tags, long long id) {
  return std::find(tags.begin(), tags.end(), id) != tags.end();
}

// The kept tag wins: most posts, then Persian letters, then the oldest.
bool Keeps(const SiteTag& a, const SiteTag& b) {
  if (a.count != b.count) return a.count > b.count;
  const bool persianA = InPersianLetters(a.name), persianB = InPersianLetters(b.name);
  if (persianA != persianB) return persianA;
  return a.id < b.id;
}

}  // namespace

std::vector<TagGroup> DuplicateGroups(std::span<const SiteTag> tags) {
  // A tag listed twice is still one tag: it must never be merged into itself.
  std::map<long long, const SiteTag*> byId;
  for (const SiteTag& tag : tags) byId.emplace(tag.id, &tag);
  std::map<std::u16string, std::vector<const SiteTag*>> byKey;
  for (const auto& [id, tag] : byId) {
    std::u16string key = SameTagKey(tag->name);
    if (!key.empty()) byKey[std::move(key)].push_back(tag);
  }
  std::vector<TagGroup> groups;
  for (auto& [key, same] : byKey) {
    if (same.size() < 2) continue;
    const auto kept = std::min_element(
        same.begin(), same.end(), [](const SiteTag* a, const SiteTag* b) { return Keeps(*a, *b); });
    TagGroup group{**kept, {}};
    for (const SiteTag* tag : same) {
      if (tag != *kept) group.merge.push_back(*tag);  // in id order, as byId gave them
    }
    groups.push_back(std::move(group));
  }
  std::sort(groups.begin(), groups.end(),
            [](const TagGroup& a, const TagGroup& b) { return a.keep.id < b.keep.id; });
  return groups;
}

std::map<std::u16string, SiteTag> TagsByKey(std::span<const SiteTag> tags) {
  std::map<std::u16string, SiteTag> byKey;
  for (const SiteTag& tag : tags) {
    std::u16string key = SameTagKey(tag.name);
    if (key.empty()) continue;
    const auto [at, added] = byKey.emplace(std::move(key), tag);
    if (!added && Keeps(tag, at->second)) at->second = tag;
  }
  return byKey;
}

std::vector<long long> TagsAfterMerging(std::span<const long long> tags, long long keep,
                                        std::span<const long long> merged) {
  std::vector<long long> after;
  after.reserve(tags.size());
  const bool hasKeep = Carries(tags, keep);
  for (const long long id : tags) {
    if (Carries(merged, id)) {
      if (!hasKeep && !Carries(after, keep)) after.push_back(keep);
    } else if (!Carries(after, id)) {
      after.push_back(id);
    }
  }
  return after;
}

// --- every tag of the site ---------------------------------------------

TagReader::TagReader() { requests_.push_back(TagPage(1)); }

void TagReader::Fail(TaggingEnd end, std::string message) {
  end_ = end;
  message_ = std::move(message);
  requests_.clear();
}

void TagReader::AskMore() {
  requests_.clear();
  for (; next_ <= lastPage_ && requests_.size() < kPagesAtOnce; ++next_) {
    requests_.push_back(TagPage(next_));
  }
}

void TagReader::Stop() { Fail(TaggingEnd::Stopped, "stopped while reading the site's tags"); }

void TagReader::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (requests_.empty() || answers.size() != requests_.size()) return;
  const std::string wrong =
      "the site's list of tags is not what WordPress gives (tags with whole-number ids, names, "
      "slugs and counts, at most 100 a page, no more than it counts)";
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const SiteAnswer& answer = answers[i];
    if (answer.status == 0) {
      Fail(TaggingEnd::NotReached, std::string(unreachable));
      return;
    }
    if (answer.status == 401) {
      Fail(TaggingEnd::UserRefused, RefusedUser(answer));
      return;
    }
    if (answer.status != 200) {
      Fail(TaggingEnd::SiteFailed,
           Joined({"reading the site's tags failed (", SiteSaid(answer.status, answer.body), ")"}));
      return;
    }
    if (!counted_) {
      const std::optional<std::size_t> total = CountOf(answer.total);
      const std::optional<std::size_t> pages = CountOf(answer.totalPages);
      const std::size_t byTotal = total ? (*total + kItemsPerPage - 1) / kItemsPerPage : 0;
      if (!total || !pages || *pages != byTotal) {
        Fail(TaggingEnd::SiteFailed, wrong);
        return;
      }
      total_ = *total;
      lastPage_ = std::max<std::size_t>(byTotal, 1);
      counted_ = true;
    }
    const Answer body(answer.body);
    if (!body.Parsed() || !body.Root().IsArray() || body.Root().Size() > kItemsPerPage ||
        tags_.size() + body.Root().Size() > total_) {
      Fail(TaggingEnd::SiteFailed, wrong);
      return;
    }
    for (const Json& each : body.Root().GetArray()) {
      const std::optional<long long> id = IdOf(Member(&each, "id"));
      const Json* name = Member(&each, "name");
      const Json* slug = Member(&each, "slug");
      const Json* count = Member(&each, "count");
      if (!id || name == nullptr || !name->IsString() || slug == nullptr || !slug->IsString() ||
          count == nullptr || !count->IsInt64() || count->GetInt64() < 0) {
        Fail(TaggingEnd::SiteFailed, wrong);
        return;
      }
      std::optional<std::u16string> decoded = DecodeUtf8(WithoutEntities(StringOf(name)));
      tags_.push_back({*id, decoded.value_or(u""), StringOf(slug), count->GetInt64()});
    }
    // An empty page ends the reading: no site can keep it going.
    if (body.Root().Empty()) {
      requests_.clear();
      return;
    }
  }
  AskMore();
}

// --- finding other spellings -----------------------------------------

SpellingsReader::SpellingsReader(SiteFacts& facts) : facts_(facts) {
  probe_.push_back({SiteStep::ReadIndex, "GET", "", "_fields=namespaces", {}, kOk, {}, {}});
}

void SpellingsReader::Stop() {
  if (reading_) {
    reader_.Stop();
    return;
  }
  end_ = TaggingEnd::Stopped;
  message_ = "stopped while reading the site's tags";
  probe_.clear();
}

void SpellingsReader::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (reading_) {
    reader_.Take(answers, unreachable);
    if (reader_.Ended() && reader_.end() == TaggingEnd::Done) {
      facts_.sameTags = TagsByKey(reader_.tags());
    }
    return;
  }
  if (probe_.empty() || answers.size() != 1) return;
  probe_.clear();
  const SiteAnswer& answer = answers[0];
  if (answer.status == 0) {
    end_ = TaggingEnd::NotReached;
    message_ = std::string(unreachable);
    return;
  }
  // A site whose index is hidden or not WordPress's is read tag by tag.
  const Answer body(answer.body);
  const Json* spaces = body.Parsed() ? Member(&body.Root(), "namespaces") : nullptr;
  if (answer.status == 200 && spaces != nullptr && spaces->IsArray()) {
    for (const Json& space : spaces->GetArray()) {
      if (StringOf(&space) == "lumora-tags/v1") facts_.keyLookup = true;
    }
  }
  reading_ = !facts_.keyLookup;
}

// --- merging -------------------------------------------------------------

namespace {

// The merged tags a listing of posts names at once: the address stays
// short, and a group is never split.
constexpr std::size_t kMergedAtOnce = 100;

}  // namespace

TagMerger::TagMerger(std::vector<TagGroup> groups) : groups_(std::move(groups)) {
  if (groups_.empty()) return;
  requests_.push_back({SiteStep::CheckUser,
                       "GET",
                       "wp/v2/users/me",
                       "context=edit&_fields=id,capabilities",
                       {},
                       kOk,
                       {},
                       {}});
  // Whether the site's Lumora plugin records merges, for the redirects.
  requests_.push_back({SiteStep::ReadIndex, "GET", "", "_fields=namespaces", {}, kOk, {}, {}});
}

void TagMerger::Fail(TaggingEnd end, std::string message) {
  end_ = end;
  message_ = std::move(message);
  requests_.clear();
}

void TagMerger::Stop() { Fail(TaggingEnd::Stopped, "stopped"); }

void TagMerger::StartGroups() {
  std::size_t merged = 0;
  for (last_ = first_; last_ < groups_.size(); ++last_) {
    merged += groups_[last_].merge.size();
    if (merged > kMergedAtOnce && last_ > first_) break;
  }
  rounds_ = 0;
  failed_.clear();
  failedTags_.clear();
  changed_.clear();
  ListPosts();
}

std::vector<long long> TagMerger::MergedIds() const {
  std::vector<long long> ids;
  for (std::size_t g = first_; g < last_; ++g) {
    for (const SiteTag& tag : groups_[g].merge) ids.push_back(tag.id);
  }
  return ids;
}

void TagMerger::ListPosts() {
  step_ = Step::ListPosts;
  std::string query =
      "context=edit&status=publish,future,draft,pending,private&per_page=100&orderby=id&"
      "order=asc&_fields=id,tags&tags=" +
      IdList(MergedIds());
  if (!failed_.empty()) query += "&exclude=" + IdList(failed_);
  requests_.assign(1, {SiteStep::ListPosts, "GET", "wp/v2/posts", query, {}, kOk, {}, {}});
}

void TagMerger::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (requests_.empty() || answers.size() != requests_.size()) return;
  switch (step_) {
    case Step::MayManage: {
      const SiteAnswer& answer = answers[0];
      if (answer.status == 0) return Fail(TaggingEnd::NotReached, std::string(unreachable));
      if (answer.status == 401) {
        return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
      }
      const Answer body(answer.body);
      const Json* may = body.Parsed()
                            ? Member(Member(&body.Root(), "capabilities"), "manage_categories")
                            : nullptr;
      if (answer.status != 200 || may == nullptr || !may->IsBool() || !may->GetBool()) {
        return Fail(TaggingEnd::CheckFailed,
                    "the user may not manage tags (an editor or an administrator may); nothing "
                    "was changed");
      }
      const Answer index(answers.size() > 1 ? answers[1].body : std::string_view());
      const Json* spaces = index.Parsed() ? Member(&index.Root(), "namespaces") : nullptr;
      if (answers.size() > 1 && answers[1].status == 200 && spaces != nullptr &&
          spaces->IsArray()) {
        for (const Json& space : spaces->GetArray()) {
          if (StringOf(&space) == "lumora-tags/v1") records_ = true;
        }
      }
      return StartGroups();
    }
    case Step::ListPosts:
      return TakeListing(answers[0], unreachable);
    case Step::UpdatePosts:
      return TakeUpdates(answers, unreachable);
    case Step::RecordMerges:
      if (answers[0].status == 0) return Fail(TaggingEnd::NotReached, std::string(unreachable));
      if (answers[0].status != 200) {
        return Fail(TaggingEnd::SiteFailed,
                    Joined({"recording the merges for their redirects failed (",
                            SiteSaid(answers[0].status, answers[0].body),
                            "); the merged tags are kept, on no post: run again"}));
      }
      return SendDeletes();
    case Step::DeleteTags:
      return TakeDeletes(answers, unreachable);
  }
}

void TagMerger::TakeListing(const SiteAnswer& answer, std::string_view unreachable) {
  if (answer.status == 0) return Fail(TaggingEnd::NotReached, std::string(unreachable));
  if (answer.status == 401) {
    return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
  }
  if (answer.status != 200) {
    return Fail(TaggingEnd::SiteFailed, Joined({"listing the posts with a merged tag failed (",
                                                SiteSaid(answer.status, answer.body), ")"}));
  }
  const std::string wrong =
      "the site's list of posts is not what WordPress gives (posts with whole-number ids and "
      "lists of tag ids, at most 100 a page, no more than it counts)";
  const Answer body(answer.body);
  if (!body.Parsed() || !body.Root().IsArray() || body.Root().Size() > kItemsPerPage) {
    return Fail(TaggingEnd::SiteFailed, wrong);
  }
  // The posts to change, as the site counts them on the first listing; a
  // site that lists more than that cannot keep the merging going.
  if (rounds_++ == 0) {
    const std::optional<std::size_t> total = CountOf(answer.total);
    if (!total) return Fail(TaggingEnd::SiteFailed, wrong);
    toChange_ += *total;
    counted_ = *total;
  }
  queue_.clear();
  const std::size_t failedBefore = failed_.size();
  for (const Json& post : body.Root().GetArray()) {
    const std::optional<long long> id = IdOf(Member(&post, "id"));
    const std::optional<std::vector<long long>> tags = IdsOf(Member(&post, "tags"));
    if (!id || !tags) return Fail(TaggingEnd::SiteFailed, wrong);
    const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                    [&](const PostChange& change) { return change.post == *id; });
    if (queued) continue;
    if (Carries(changed_, *id) || Carries(failed_, *id)) {
      // Changed, and listed again with a merged tag: the change did not hold.
      if (!Carries(failed_, *id)) {
        posts_.push_back({*id, false, "the site kept a merged tag on it after its update"});
        failed_.push_back(*id);
        failedTags_.push_back(*tags);
      }
      continue;
    }
    if (changed_.size() + failed_.size() + queue_.size() >= counted_ + kItemsPerPage) {
      return Fail(TaggingEnd::SiteFailed, wrong);
    }
    std::vector<long long> after = *tags;
    for (std::size_t g = first_; g < last_; ++g) {
      std::vector<long long> merged;
      for (const SiteTag& tag : groups_[g].merge) merged.push_back(tag.id);
      after = TagsAfterMerging(after, groups_[g].keep.id, merged);
    }
    queue_.push_back({*id, *tags, std::move(after)});
  }
  if (body.Root().Empty()) return DeleteTags();
  // Only posts already met: listed again while left out, the site ends
  // these groups, as an empty page would.
  if (queue_.empty()) return failed_.size() > failedBefore ? ListPosts() : DeleteTags();
  SendUpdates();
}

void TagMerger::SendUpdates() {
  step_ = Step::UpdatePosts;
  requests_.clear();
  for (std::size_t i = 0; i < queue_.size() && i < kUpdatesAtOnce; ++i) {
    const PostChange& change = queue_[i];
    requests_.push_back({SiteStep::UpdatePost,
                         "POST",
                         "wp/v2/posts/" + std::to_string(change.post),
                         "_fields=id,tags",
                         "{\"tags\":[" + IdList(change.after) + "]}",
                         kOk,
                         change.after,
                         {}});
  }
}

void TagMerger::TakeUpdates(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  std::vector<PostChange> again;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const SiteAnswer& answer = answers[i];
    PostChange& change = queue_[i];
    // Not started, once an update before it failed: sent in the next round.
    if (!answer.sent) {
      again.push_back(std::move(change));
      continue;
    }
    if (answer.status == 0) return Fail(TaggingEnd::NotReached, std::string(unreachable));
    if (answer.status == 401) {
      return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
    }
    const Answer body(answer.body);
    std::optional<std::vector<long long>> held =
        body.Parsed() ? IdsOf(Member(&body.Root(), "tags")) : std::nullopt;
    std::vector<long long> sent = change.after;
    if (held) std::sort(held->begin(), held->end());
    std::sort(sent.begin(), sent.end());
    if (answer.status == 200 && held && *held == sent) {
      posts_.push_back({change.post, true, {}});
      changed_.push_back(change.post);
    } else {
      posts_.push_back({change.post, false,
                        answer.status == 200 ? "the site did not keep the tags it was sent"
                                             : SiteSaid(answer.status, answer.body)});
      failed_.push_back(change.post);
      failedTags_.push_back(std::move(change.before));
    }
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(answers.size()));
  queue_.insert(queue_.begin(), std::make_move_iterator(again.begin()),
                std::make_move_iterator(again.end()));
  if (queue_.empty()) return ListPosts();
  SendUpdates();
}

// The merged tags no failed post carries; first the record of the merges
// (with the plugin), so that no tag is gone before its address leads on.
void TagMerger::DeleteTags() {
  requests_.clear();
  deleting_.clear();
  std::string merges;
  for (std::size_t g = first_; g < last_; ++g) {
    std::vector<long long> ids;
    for (const SiteTag& tag : groups_[g].merge) {
      const bool carried = std::any_of(failedTags_.begin(), failedTags_.end(),
                                       [&](const auto& tags) { return Carries(tags, tag.id); });
      if (carried) {
        kept_.push_back(tag);
        continue;
      }
      deleting_.push_back(tag);
      ids.push_back(tag.id);
    }
    if (ids.empty()) continue;
    merges += merges.empty() ? "" : ",";
    merges +=
        "{\"keep\":" + std::to_string(groups_[g].keep.id) + ",\"merged\":[" + IdList(ids) + "]}";
  }
  if (deleting_.empty()) return NextGroups();
  if (!records_) return SendDeletes();
  step_ = Step::RecordMerges;
  requests_.push_back({SiteStep::RecordMerge,
                       "POST",
                       "lumora-tags/v1/merged",
                       {},
                       "{\"merges\":[" + merges + "]}",
                       kOk,
                       {},
                       {}});
}

// In WordPress's batches, sent together.
void TagMerger::SendDeletes() {
  step_ = Step::DeleteTags;
  requests_.clear();
  for (std::size_t first = 0; first < deleting_.size(); first += kTagsPerBatch) {
    std::string body = R"({"validation":"normal","requests":[)";
    for (std::size_t k = first; k < std::min(deleting_.size(), first + kTagsPerBatch); ++k) {
      body += k == first ? "" : ",";
      body += R"({"method":"DELETE","path":"/wp/v2/tags/)" + std::to_string(deleting_[k].id) +
              R"(?force=true&_fields=deleted"})";
    }
    body += "]}";
    requests_.push_back(
        {SiteStep::DeleteTag, "POST", "batch/v1", {}, std::move(body), {200, 207}, {}, {}});
  }
}

void TagMerger::TakeDeletes(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  for (std::size_t n = 0; n < answers.size(); ++n) {
    const SiteAnswer& answer = answers[n];
    const std::size_t first = n * kTagsPerBatch;
    const std::size_t end = std::min(deleting_.size(), first + kTagsPerBatch);
    if (answer.status == 0 && answer.sent) {
      return Fail(TaggingEnd::NotReached, std::string(unreachable));
    }
    const Answer body(answer.body);
    const Json* responses = body.Parsed() ? Member(&body.Root(), "responses") : nullptr;
    const bool whole = (answer.status == 200 || answer.status == 207) && responses != nullptr &&
                       responses->IsArray() && responses->Size() == end - first;
    for (std::size_t k = first; k < end; ++k) {
      const Json* status =
          whole ? Member(&(*responses)[static_cast<rapidjson::SizeType>(k - first)], "status")
                : nullptr;
      // Gone already (404) is as good as deleted; anything else keeps it.
      if (status != nullptr && status->IsInt() &&
          (status->GetInt() == 200 || status->GetInt() == 404)) {
        ++deleted_;
      } else {
        kept_.push_back(deleting_[k]);
      }
    }
  }
  NextGroups();
}

void TagMerger::NextGroups() {
  requests_.clear();
  first_ = last_;
  if (first_ < groups_.size()) StartGroups();
}

}  // namespace lumora
