#include "core/duplicate_tags.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "core/site_answer.h"
#include "core/utf8.h"

namespace lumora {
namespace {

using namespace site;  // NOLINT(google-build-using-namespace): the answers this file reads

// Updates sent at once: enough to keep a site busy, few enough that a
// shared host does not take them for an attack.
constexpr std::size_t kUpdatesAtOnce = 8;
// The merged tags a listing of posts names at once: the address stays
// short, and a group is never split.
constexpr std::size_t kMergedAtOnce = 100;
// The plugin's groups come in pages of this many tags.
constexpr std::size_t kGroupTagsPerPage = 500;
// Every status a post can be listed in through the REST API: "any" is each
// status WordPress searches (published, scheduled, drafts, pending,
// private and the site's own that are not internal), then the trash.
constexpr std::string_view kEveryStatus = "any,trash";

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

// The front end's own words, as they are.
SiteSentence Given(std::string_view words) {
  return SiteSentence(SiteWords::kGiven, {std::string(words)});
}

SiteRequest Get(SiteStep step, std::string route, std::string query,
                SiteShape shape = SiteShape::Object) {
  return {step, "GET", std::move(route), std::move(query), {}, kOk, {}, {}, shape};
}

}  // namespace

// --- the site's groups ---------------------------------------------------

DuplicateLister::DuplicateLister() { probe_.push_back(IndexRequest()); }

std::span<const SiteRequest> DuplicateLister::Requests() const {
  return reader_ ? reader_->Requests() : std::span<const SiteRequest>(probe_);
}
bool DuplicateLister::Ended() const { return reader_ ? reader_->Ended() : probe_.empty(); }
TaggingEnd DuplicateLister::end() const { return reader_ ? reader_->end() : end_; }
const SiteSentence& DuplicateLister::said() const { return reader_ ? reader_->said() : said_; }

void DuplicateLister::Stop() {
  if (reader_) return reader_->Stop();
  end_ = TaggingEnd::Stopped;
  said_ = SiteSentence(SiteWords::kStopped);
  probe_.clear();
}

void DuplicateLister::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (reader_) return reader_->Take(answers, unreachable);
  if (probe_.empty() || answers.size() != 1) return;
  probe_.clear();
  if (answers[0].status == 0) {
    end_ = TaggingEnd::NotReached;
    said_ = Given(unreachable);
    return;
  }
  plugin_ = HasLumoraPlugin(answers[0]);
  if (plugin_) {
    reader_.emplace(PageReader::Items::Tags, SiteStep::ListTags,
                    std::string(kPluginNamespace) + "/duplicates", "context=view",
                    kGroupTagsPerPage);
  } else {
    reader_.emplace(EveryTag());
  }
}

// --- merging -------------------------------------------------------------

TagMerger::TagMerger(std::vector<TagGroup> groups, bool dryRun)
    : groups_(std::move(groups)), dryRun_(dryRun), stopped_(groups_.size(), false) {
  if (groups_.empty()) return;
  requests_.push_back(
      Get(SiteStep::CheckUser, "wp/v2/users/me", "context=edit&_fields=id,capabilities"));
  // Whether the site's Lumora plugin deletes and records the merges.
  requests_.push_back(IndexRequest());
  // Every type of post that takes tags, where its posts are.
  requests_.push_back(Get(SiteStep::ListTypes, "wp/v2/types", "context=view"));
}

void TagMerger::Fail(TaggingEnd end, SiteSentence said) {
  end_ = end;
  said_ = std::move(said);
  requests_.clear();
}

void TagMerger::Stop() { Fail(TaggingEnd::Stopped, SiteSentence(SiteWords::kStopped)); }

bool TagMerger::Whole() const {
  return end_ == TaggingEnd::Done && kept_.empty() &&
         std::all_of(posts_.begin(), posts_.end(),
                     [](const MergedPost& post) { return post.done; });
}

const SiteTag* TagMerger::TagOf(long long id) const {
  for (const TagGroup& group : groups_) {
    if (group.keep.id == id) return &group.keep;
    for (const SiteTag& tag : group.merge) {
      if (tag.id == id) return &tag;
    }
  }
  return nullptr;
}

void TagMerger::Keep(long long id, SiteSentence why) {
  const SiteTag* tag = TagOf(id);
  const bool known = std::any_of(kept_.begin(), kept_.end(),
                                 [&](const KeptTag& kept) { return kept.tag.id == id; });
  if (tag != nullptr && !known) kept_.push_back({*tag, std::move(why)});
}

void TagMerger::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (requests_.empty() || answers.size() != requests_.size()) return;
  switch (phase_) {
    case Phase::Check:
      return TakeCheck(answers, unreachable);
    case Phase::List:
      return TakeListing(answers[0], unreachable);
    case Phase::Move:
      return TakeWork(answers, unreachable);
    case Phase::Counts:
      return TakeCounts(answers[0], unreachable);
    case Phase::Carriers:
      return TakeCarriers(answers, unreachable);
    case Phase::Merge:
      return TakeMerge(answers[0], unreachable);
    case Phase::Delete:
      return TakeDeletes(answers, unreachable);
  }
}

void TagMerger::TakeCheck(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  for (const SiteAnswer& answer : answers) {
    if (answer.status == 0) return Fail(TaggingEnd::NotReached, Given(unreachable));
    if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
  }
  const Answer user(answers[0].body);
  const Json* may =
      user.Parsed() ? Member(Member(&user.Root(), "capabilities"), "manage_categories") : nullptr;
  if (answers[0].status != 200 || may == nullptr || !may->IsBool() || !may->GetBool()) {
    return Fail(TaggingEnd::CheckFailed, SiteSentence(SiteWords::kMayNotManage));
  }
  plugin_ = HasLumoraPlugin(answers[1]);
  const Answer types(answers[2].body);
  if (answers[2].status != 200 || !types.Parsed() || !types.Root().IsObject()) {
    return Fail(TaggingEnd::SiteFailed,
                SiteSentence(SiteWords::kNoTypes, {SiteSaid(answers[2].status, answers[2].body)}));
  }
  for (const auto& type : types.Root().GetObject()) {
    const Json* taxonomies = Member(&type.value, "taxonomies");
    const std::string base = StringOf(Member(&type.value, "rest_base"));
    std::string space = StringOf(Member(&type.value, "rest_namespace"));
    if (space.empty()) space = "wp/v2";  // before WordPress 5.9
    const bool tagged =
        taxonomies != nullptr && taxonomies->IsArray() &&
        std::any_of(taxonomies->Begin(), taxonomies->End(),
                    [](const Json& taxonomy) { return StringOf(&taxonomy) == "post_tag"; });
    // A route of the site's own words only: letters, digits, "-", "_" and "/".
    const bool plain = !base.empty() && std::all_of(base.begin(), base.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    }) && std::all_of(space.begin(), space.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '/';
    });
    if (tagged && plain) routes_.push_back(Joined({space, "/", base}));
  }
  if (routes_.empty()) routes_.emplace_back("wp/v2/posts");
  StartGroups();
}

void TagMerger::StartGroups() {
  std::size_t merged = 0;
  for (last_ = first_; last_ < groups_.size(); ++last_) {
    merged += groups_[last_].merge.size();
    if (merged > kMergedAtOnce && last_ > first_) break;
  }
  met_.clear();
  changed_.clear();
  failed_.clear();
  heldBack_.clear();
  counts_.clear();
  published_.clear();
  type_ = 0;
  firstListing_ = true;
  if (dryRun_ && plugin_) return NextGroups();  // the site proves it when it deletes
  if (dryRun_) return Settle();
  ListPosts();
}

// The merged tags of these groups; of those not stopped only.
std::vector<long long> TagMerger::MergedIds(bool activeOnly) const {
  std::vector<long long> ids;
  for (std::size_t g = first_; g < last_; ++g) {
    if (activeOnly && stopped_[g]) continue;
    for (const SiteTag& tag : groups_[g].merge) ids.push_back(tag.id);
  }
  return ids;
}

std::string TagMerger::CarriersQuery(const std::vector<long long>& tags) const {
  return "context=edit&status=" + std::string(kEveryStatus) +
         "&orderby=id&order=asc&_fields=id,tags,status&tags=" + IdList(tags);
}

// Page 1 of the posts of this type that carry a merged tag: the posts
// changed drop out of it, those left as they were are excluded.
void TagMerger::ListPosts() {
  const std::vector<long long> merged = MergedIds(true);
  if (merged.empty()) return Settle();
  phase_ = Phase::List;
  std::string query = CarriersQuery(merged) + "&per_page=100&page=1";
  std::vector<long long> left(failed_.begin(), failed_.end());
  if (!left.empty()) query += "&exclude=" + IdList(left);
  requests_.assign(1, Get(SiteStep::ListPosts, routes_[type_], query, SiteShape::Array));
}

void TagMerger::NextType() {
  firstListing_ = true;
  if (++type_ < routes_.size()) return ListPosts();
  Settle();
}

void TagMerger::TakeListing(const SiteAnswer& answer, std::string_view unreachable) {
  if (answer.status == 0) return Fail(TaggingEnd::NotReached, Given(unreachable));
  if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
  if (answer.status != 200) {
    // A type the user may not list: its posts keep their tags, which the
    // settling then finds carried (or cannot prove empty).
    notes_.push_back(SiteSentence(SiteWords::kTypeNotListed,
                                  {routes_[type_], SiteSaid(answer.status, answer.body)}));
    return NextType();
  }
  const SiteSentence wrong(SiteWords::kMergedListWrong);
  const Answer body(answer.body);
  if (!body.Parsed() || !body.Root().IsArray() || body.Root().Size() > kItemsPerPage) {
    return Fail(TaggingEnd::SiteFailed, wrong);
  }
  // The posts to change, as the site counts them on the type's first
  // listing; a site that lists far more than that cannot keep it going.
  if (firstListing_) {
    firstListing_ = false;
    const std::optional<std::size_t> total = CountOf(answer.total);
    if (!total) return Fail(TaggingEnd::SiteFailed, wrong);
    toChange_ += *total;
    counted_ = met_.size() + *total;
  }
  queue_.clear();
  std::size_t fresh = 0;
  for (const Json& post : body.Root().GetArray()) {
    const std::optional<long long> id = IdOf(Member(&post, "id"));
    std::optional<std::vector<long long>> tags = IdsOf(Member(&post, "tags"));
    if (!id || !tags) return Fail(TaggingEnd::SiteFailed, wrong);
    if (failed_.contains(*id)) continue;
    if (changed_.contains(*id)) {
      // Changed, and listed again with a merged tag: the change did not hold.
      Work again{*id, type_, Work::Stage::ReRead, *tags, *tags, {}};
      FailPost(again, SiteSentence(SiteWords::kKeptMergedTag));
      ++fresh;
      continue;
    }
    if (!met_.insert(*id).second) continue;
    if (met_.size() >= counted_ + kItemsPerPage) return Fail(TaggingEnd::SiteFailed, wrong);
    queue_.push_back({*id, type_, Work::Stage::ReRead, *tags, *tags, {}});
    ++fresh;
  }
  if (queue_.empty()) return fresh > 0 ? ListPosts() : NextType();
  phase_ = Phase::Move;
  active_.clear();
  AskWork();
}

// Each post in flight asks its next request; posts waiting fill the free
// places.
void TagMerger::AskWork() {
  while (active_.size() < kUpdatesAtOnce && !queue_.empty()) {
    active_.push_back(std::move(queue_.front()));
    queue_.erase(queue_.begin());
  }
  // A group stopped meanwhile is left out of the changes still to send.
  std::erase_if(active_, [this](Work& work) {
    if (work.stage != Work::Stage::Add && work.stage != Work::Stage::Remove) return false;
    if (Decide(work)) return false;
    posts_.push_back({work.post, true, {}});
    return true;
  });
  if (active_.empty() && !queue_.empty()) return AskWork();
  if (active_.empty()) return ListPosts();
  requests_.clear();
  for (const Work& work : active_) {
    const std::string route = routes_[work.type] + "/" + std::to_string(work.post);
    if (work.stage == Work::Stage::ReRead) {
      requests_.push_back(Get(SiteStep::ReReadPost, route, "context=edit&_fields=id,tags"));
      continue;
    }
    requests_.push_back({SiteStep::UpdatePost,
                         "POST",
                         route,
                         "_fields=id,tags",
                         "{\"tags\":[" + IdList(work.sent) + "]}",
                         kOk,
                         work.sent,
                         {},
                         SiteShape::Object});
  }
}

void TagMerger::FailPost(const Work& work, SiteSentence why) {
  posts_.push_back({work.post, false, std::move(why)});
  failed_.insert(work.post);
  // Its merged tags, as listed and as last known, stay: it still carries them.
  for (const auto* tags : {&work.listed, &work.now}) {
    for (const long long id : *tags) heldBack_.insert(id);
  }
}

void TagMerger::StopGroup(std::size_t group) {
  if (stopped_[group]) return;
  stopped_[group] = true;
  const TagGroup& stopped = groups_[group];
  for (const SiteTag& tag : stopped.merge) {
    Keep(tag.id, SiteSentence(SiteWords::kKeptTagGone, {EncodeUtf8(stopped.keep.name)},
                              {static_cast<std::size_t>(stopped.keep.id)}));
  }
}

// The post's next request, from its tags now: the kept tags it lacks put on
// first, the merged tags taken off once it holds them. False when nothing
// is left to do.
bool TagMerger::Decide(Work& work) {
  std::vector<long long> with = work.now, after = work.now;
  for (std::size_t g = first_; g < last_; ++g) {
    if (stopped_[g]) continue;
    std::vector<long long> merged;
    for (const SiteTag& tag : groups_[g].merge) merged.push_back(tag.id);
    with = TagsWithKept(with, groups_[g].keep.id, merged);
    after = TagsAfterMerging(after, groups_[g].keep.id, merged);
  }
  if (with != work.now) {
    work.stage = Work::Stage::Add;
    work.sent = std::move(with);
    return true;
  }
  if (after != work.now) {
    work.stage = Work::Stage::Remove;
    work.sent = std::move(after);
    return true;
  }
  return false;
}

void TagMerger::TakeWork(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  std::vector<Work> going;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const SiteAnswer& answer = answers[i];
    Work& work = active_[i];
    // Not started, once one before it failed: asked again.
    if (!answer.sent) {
      going.push_back(std::move(work));
      continue;
    }
    if (answer.status == 0) return Fail(TaggingEnd::NotReached, Given(unreachable));
    if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
    const Answer body(answer.body);
    std::optional<std::vector<long long>> held =
        answer.status == 200 && body.Parsed() ? IdsOf(Member(&body.Root(), "tags")) : std::nullopt;
    const Work::Stage stage = work.stage;
    if (stage == Work::Stage::ReRead && answer.status == 404) {
      posts_.push_back({work.post, true, {}});  // deleted meanwhile: nothing carries its tags
      continue;
    }
    if (!held) {
      const std::string said = SiteSaid(answer.status, answer.body);
      if (stage == Work::Stage::Restore) {
        FailPost(work, SiteSentence(SiteWords::kPutBackFailed, {said}));
      } else if (answer.status == 200) {
        FailPost(work, SiteSentence(SiteWords::kAnswerNotWordPress));
      } else {
        FailPost(work, Given(said));
      }
      continue;
    }
    if (stage == Work::Stage::Restore) {
      FailPost(work, SiteSentence(SiteWords::kPutBack));
      continue;
    }
    // Each group this request changed must see its kept tag on the post:
    // the site drops a tag it no longer has without a word. Put on, the
    // group stops; taken off with its merged tags, the post gets them back.
    bool lost = false;
    if (stage != Work::Stage::ReRead) {
      for (std::size_t g = first_; g < last_; ++g) {
        const long long keep = groups_[g].keep.id;
        const bool added = !Carries(work.now, keep) && Carries(work.sent, keep);
        const bool removed =
            std::any_of(groups_[g].merge.begin(), groups_[g].merge.end(), [&](const SiteTag& tag) {
              return Carries(work.now, tag.id) && !Carries(work.sent, tag.id);
            });
        if ((added || removed) && !Carries(*held, keep)) {
          StopGroup(g);
          lost = lost || removed;
        }
      }
    }
    if (lost) {
      // The merged tag went with the kept one: the post gets its tags back.
      work.stage = Work::Stage::Restore;
      work.sent = work.now;
      going.push_back(std::move(work));
      continue;
    }
    work.now = std::move(*held);
    const bool more = Decide(work);
    if (more && stage == Work::Stage::Remove) {
      FailPost(work, SiteSentence(SiteWords::kKeptMergedTag));
    } else if (more) {
      going.push_back(std::move(work));
    } else {
      posts_.push_back({work.post, true, {}});
      changed_.insert(work.post);
    }
  }
  active_ = std::move(going);
  AskWork();
}

// --- deleting what nothing carries --------------------------------------

void TagMerger::Settle() {
  candidates_.clear();
  for (std::size_t g = first_; g < last_; ++g) {
    if (stopped_[g]) continue;
    for (const SiteTag& tag : groups_[g].merge) {
      if (!heldBack_.contains(tag.id)) candidates_.push_back(tag.id);
    }
  }
  // Without the plugin, a merged tag a post left as it was carries stays.
  for (const long long id : MergedIds(true)) {
    if (heldBack_.contains(id) && !plugin_) Keep(id, SiteSentence(SiteWords::kCarriedByLeftPost));
  }
  if (plugin_) return AskMerge();
  if (candidates_.empty()) return NextGroups();
  AskCounts();
}

// WordPress's count of each candidate's published posts, just before it
// goes: a post the listings do not show (a type outside the REST API) is
// counted there.
void TagMerger::AskCounts() {
  phase_ = Phase::Counts;
  requests_.assign(1, Get(SiteStep::ReadTags, "wp/v2/tags",
                          "context=view&hide_empty=0&per_page=100&_fields=id,count&include=" +
                              IdList(candidates_),
                          SiteShape::Array));
}

void TagMerger::TakeCounts(const SiteAnswer& answer, std::string_view unreachable) {
  if (answer.status == 0) return Fail(TaggingEnd::NotReached, Given(unreachable));
  if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
  const Answer body(answer.body);
  if (answer.status != 200 || !body.Parsed() || !body.Root().IsArray()) {
    for (const long long id : candidates_) {
      Keep(id, SiteSentence(SiteWords::kNoCount, {SiteSaid(answer.status, answer.body)}));
    }
    return NextGroups();
  }
  std::map<long long, long long> counts;
  for (const Json& tag : body.Root().GetArray()) {
    const std::optional<long long> id = IdOf(Member(&tag, "id"));
    const Json* count = Member(&tag, "count");
    if (id && count != nullptr && count->IsInt64()) counts[*id] = count->GetInt64();
  }
  std::vector<long long> left;
  for (const long long id : candidates_) {
    const auto found = counts.find(id);
    if (found == counts.end()) continue;  // gone already
    if (found->second > 0 && !dryRun_) {
      Keep(id, SiteSentence(SiteWords::kCountedUnlisted, {},
                            {static_cast<std::size_t>(found->second)}));
      continue;
    }
    left.push_back(id);
    counts_[id] = found->second;
  }
  candidates_ = std::move(left);
  type_ = 0;
  if (candidates_.empty()) return NextGroups();
  AskCarriers();
}

void TagMerger::AskCarriers() {
  phase_ = Phase::Carriers;
  carriers_.emplace(PageReader::Items::Posts, SiteStep::ListPosts, routes_[type_],
                    CarriersQuery(candidates_));
  requests_.assign(carriers_->Requests().begin(), carriers_->Requests().end());
}

void TagMerger::TakeCarriers(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  carriers_->Take(answers, unreachable);
  if (!carriers_->Ended()) {
    requests_.assign(carriers_->Requests().begin(), carriers_->Requests().end());
    return;
  }
  switch (carriers_->end()) {
    case TaggingEnd::Done:
      for (const ListedPost& post : carriers_->posts()) {
        for (const long long id : candidates_) {
          if (!Carries(post.tags, id)) continue;
          if (post.status == "publish") ++published_[id];
          if (!dryRun_) {
            Keep(id, SiteSentence(SiteWords::kStillOnPost, {post.status},
                                  {static_cast<std::size_t>(post.id)}));
          }
        }
      }
      break;
    case TaggingEnd::NotReached:
    case TaggingEnd::UserRefused:
    case TaggingEnd::Stopped:
      return Fail(carriers_->end(), carriers_->said());
    default:
      for (const long long id : candidates_) {
        SiteSentence why(SiteWords::kTypeNotListedForTag, {routes_[type_]});
        const auto& more = carriers_->said().clauses;
        why.clauses.insert(why.clauses.end(), more.begin(), more.end());
        Keep(id, std::move(why));
      }
  }
  if (++type_ < routes_.size()) return AskCarriers();
  if (dryRun_) {
    // A published post WordPress counts and no listing shows is somewhere
    // this run cannot change it.
    for (const long long id : candidates_) {
      if (counts_[id] > static_cast<long long>(published_[id])) {
        Keep(id, SiteSentence(SiteWords::kCountedSomeListed, {},
                              {static_cast<std::size_t>(counts_[id]), published_[id]}));
      }
    }
    return NextGroups();
  }
  deleting_.clear();
  for (const long long id : candidates_) {
    const bool kept = std::any_of(kept_.begin(), kept_.end(),
                                  [&](const KeptTag& tag) { return tag.tag.id == id; });
    if (!kept) deleting_.push_back(*TagOf(id));
  }
  if (deleting_.empty()) return NextGroups();
  SendDeletes();
}

// In WordPress's batches, sent together.
void TagMerger::SendDeletes() {
  phase_ = Phase::Delete;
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
      return Fail(TaggingEnd::NotReached, Given(unreachable));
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
        Keep(deleting_[k].id, SiteSentence(SiteWords::kWouldNotDelete));
      }
    }
  }
  NextGroups();
}

// With the plugin: each group's merged tags to the site, which deletes each
// that nothing carries in the same request as it checks, and records the
// merge first.
void TagMerger::AskMerge() {
  std::string merges;
  for (std::size_t g = first_; g < last_; ++g) {
    if (stopped_[g]) continue;
    std::vector<long long> ids;
    for (const SiteTag& tag : groups_[g].merge) ids.push_back(tag.id);
    merges += merges.empty() ? "" : ",";
    merges +=
        "{\"keep\":" + std::to_string(groups_[g].keep.id) + ",\"merged\":[" + IdList(ids) + "]}";
  }
  if (merges.empty()) return NextGroups();
  phase_ = Phase::Merge;
  requests_.assign(1, {SiteStep::MergeTags,
                       "POST",
                       std::string(kPluginNamespace) + "/merges",
                       {},
                       "{\"merges\":[" + merges + "]}",
                       kOk,
                       {},
                       {},
                       SiteShape::Object});
}

// {"tags": [{"id", "deleted"} or {"id", "deleted": false, "why", "carried",
// "carriers": [{"id", "type", "status"}, ...]}, ...]}
void TagMerger::TakeMerge(const SiteAnswer& answer, std::string_view unreachable) {
  if (answer.status == 0) return Fail(TaggingEnd::NotReached, Given(unreachable));
  if (answer.status == 401) return Fail(TaggingEnd::UserRefused, RefusedUser(answer));
  const Answer body(answer.body);
  const Json* tags = body.Parsed() ? Member(&body.Root(), "tags") : nullptr;
  if (answer.status != 200 || tags == nullptr || !tags->IsArray()) {
    return Fail(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kPluginDidNotDelete,
                                                     {SiteSaid(answer.status, answer.body)}));
  }
  std::set<long long> answered;
  for (const Json& tag : tags->GetArray()) {
    const std::optional<long long> id = IdOf(Member(&tag, "id"));
    const Json* deleted = Member(&tag, "deleted");
    if (!id || deleted == nullptr || !deleted->IsBool() || TagOf(*id) == nullptr) continue;
    answered.insert(*id);
    if (deleted->GetBool()) {
      ++deleted_;
      continue;
    }
    // The plugin says why in a word; the sentence is this core's.
    static const std::pair<std::string_view, SiteWords> kWhy[] = {
        {"kept-gone", SiteWords::kKeptTagNotOnSite},
        {"database", SiteWords::kDatabaseDidNotAnswer},
        {"refused", SiteWords::kWouldNotDelete}};
    const std::string word = StringOf(Member(&tag, "why"));
    SiteSentence why(SiteWords::kSiteKeptIt);
    for (const auto& [said, words] : kWhy) {
      if (word == said) why = SiteSentence(words);
    }
    std::string list;
    if (const Json* carriers = Member(&tag, "carriers");
        carriers != nullptr && carriers->IsArray()) {
      for (const Json& carrier : carriers->GetArray()) {
        const std::optional<long long> post = IdOf(Member(&carrier, "id"));
        if (!post) continue;
        list += Joined({list.empty() ? "" : ", ", std::to_string(*post), " (",
                        StringOf(Member(&carrier, "type")), ", ",
                        StringOf(Member(&carrier, "status")), ")"});
      }
    }
    const Json* carried = Member(&tag, "carried");
    if (!list.empty() && carried != nullptr && carried->IsUint64()) {
      why = SiteSentence(SiteWords::kCarriedBy, {list},
                         {static_cast<std::size_t>(carried->GetUint64())});
    }
    Keep(*id, std::move(why));
  }
  for (const long long id : MergedIds(true)) {
    if (!answered.contains(id)) Keep(id, SiteSentence(SiteWords::kPluginSilent));
  }
  NextGroups();
}

void TagMerger::NextGroups() {
  requests_.clear();
  first_ = last_;
  if (first_ < groups_.size()) StartGroups();
}

}  // namespace lumora
