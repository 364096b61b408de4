#include "core/post_tagger.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <utility>

#include "core/same_tag.h"
#include "core/site_answer.h"
#include "core/tag_groups.h"
#include "core/utf8.h"
#include "core/wordpress.h"
#include "core/wordpress_slug.h"

namespace lumora {
namespace {

using namespace site;  // NOLINT(google-build-using-namespace): the answers this file reads

// The last page to read: no further than the pages `asked` fill, than the
// site's page count and than its count of items.
std::size_t LastPage(std::size_t asked, const SiteAnswer& first) {
  std::size_t last = (asked + kItemsPerPage - 1) / kItemsPerPage;
  if (const std::optional<std::size_t> pages = CountOf(first.totalPages)) {
    last = std::min(last, *pages);
  }
  if (const std::optional<std::size_t> total = CountOf(first.total)) {
    last = std::min(last, (*total + kItemsPerPage - 1) / kItemsPerPage);
  }
  return std::max<std::size_t>(last, 1);
}

std::string Ids(std::span<const long long> ids) {
  std::string list = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) list += ',';
    list += std::to_string(ids[i]);
  }
  return list + "]";
}

std::string JsonString(std::u16string_view text) {
  std::string json;
  AppendJsonString(json, text);
  return json;
}

// How many of `some` are not in `in`: a post has tens of tags, hundreds at
// most, so a plain search does.
std::size_t NotIn(std::span<const long long> some, std::span<const long long> in) {
  return static_cast<std::size_t>(std::count_if(some.begin(), some.end(), [&](long long id) {
    return std::find(in.begin(), in.end(), id) == in.end();
  }));
}

std::string Quoted(std::span<const std::u16string> names) {
  std::string list;
  for (const std::u16string& name : names) {
    list += list.empty() ? "'" : ", '";
    list += Shown(EncodeUtf8(name));
    list += '\'';
  }
  return list;
}

}  // namespace

std::vector<long long> TagsAfterAdding(std::span<const long long> own,
                                       std::span<const long long> lumoras) {
  std::vector<long long> tags;
  tags.reserve(own.size() + lumoras.size());
  // A post has tens of tags, so a plain search beats a set.
  for (const std::span<const long long> ids : {own, lumoras}) {
    for (const long long id : ids) {
      if (std::find(tags.begin(), tags.end(), id) == tags.end()) tags.push_back(id);
    }
  }
  return tags;
}

namespace {

// The pipeline's request as WordPress takes it: its separator, and the
// most tags a post gets applied by the pipeline only when the tags are not
// first chosen by what the site has.
TagRequest ForWordPress(TagRequest request, const TaggingPolicy& policy) {
  request.destination = Destination::WordPress;
  request.separator = std::u16string(*RequiredSeparator(Destination::WordPress));
  request.maxTags = policy.existingOnly ? std::nullopt : policy.maxTags;
  return request;
}

}  // namespace

WordPressTagging::WordPressTagging(TagRequest request, TaggingPolicy policy)
    : policy_(policy), pipeline_(ForWordPress(std::move(request), policy), MakeWordPressProfile) {}

WordPressTagging::~WordPressTagging() = default;

struct PostTagger::State {
  WordPressTagging& tagging;
  long long post;
  std::optional<std::u16string> title;
  std::string postRoute;
  std::vector<SiteRequest> requests;
  TaggingOutcome outcome;
  bool ended = false;
  bool stopAsked = false;

  // Lumora's tags: names, slugs and the ids found or made (0: none yet).
  // The profile leaves out a tag whose slug an earlier one has, so each
  // slug names one tag.
  std::vector<std::u16string> names;
  std::vector<std::string> slugs;
  std::vector<long long> ids;
  // The slugs looked up: each name's own, and (without the site's plugin)
  // those of the spellings people commonly type of it.
  struct Asked {
    std::size_t name;
    bool own;
  };
  std::map<std::string, std::vector<Asked>> bySlug;
  std::vector<std::optional<SiteTag>> others;  // each name's tag in a common spelling
  std::vector<std::u16string> siteNames;       // as the site spells each found one
  std::vector<std::size_t> missing;            // not on the site, in the order made
  std::size_t perRequest = 1;                  // names in one making request
  bool making = false;                         // a tag may have been made
  bool spellingsLooked = false;                // other spellings looked for

  State(WordPressTagging& t, long long p, std::optional<std::u16string> given)
      : tagging(t),
        post(p),
        title(std::move(given)),
        postRoute("wp/v2/posts/" + std::to_string(p)) {}

  const TaggingPolicy& policy() const { return tagging.policy(); }

  void End(TaggingEnd end, SiteSentence said) {
    outcome.end = end;
    if (end != TaggingEnd::Done && end != TaggingEnd::DryRun && making) {
      if (!outcome.madeOnNoPost.empty()) {
        said.Then(SiteWords::kMadeOnNoPost, {Quoted(outcome.madeOnNoPost)});
      }
      if (!outcome.maybeMade.empty()) {
        said.Then(SiteWords::kMaybeMade, {Quoted(outcome.maybeMade)});
      }
    }
    outcome.message = said.English();
    outcome.said = std::move(said);
    requests.clear();
    ended = true;
  }
  // An answer not of WordPress's shape; before any tag is made, nothing was
  // changed.
  void Wrong(SiteWords words) {
    SiteSentence said(words);
    if (!making) said.Then(SiteWords::kNothingChanged);
    End(TaggingEnd::SiteFailed, std::move(said));
  }

  // A status every step treats alike: the user refused.
  bool UserRefused(const SiteAnswer& answer) {
    if (answer.status != 401) return false;
    End(TaggingEnd::UserRefused, RefusedUser(answer));
    return true;
  }

  // What each step's whole answer is: lookups give lists, the rest objects;
  // the probe of batches is judged by its status alone.
  static SiteShape ShapeOf(SiteStep step) {
    switch (step) {
      case SiteStep::LookUpTags:
      case SiteStep::LookUpSpellings:
        return SiteShape::Array;
      case SiteStep::ProbeBatches:
        return SiteShape::Any;
      default:
        return SiteShape::Object;
    }
  }

  void Ask(SiteStep step, std::string method, std::string route, std::string query,
           std::string body, std::vector<long> fine = kOk) {
    requests.push_back({step,
                        std::move(method),
                        std::move(route),
                        std::move(query),
                        std::move(body),
                        std::move(fine),
                        {},
                        {},
                        ShapeOf(step)});
  }

  void ReadPost(SiteStep step) {
    Ask(step, "GET", postRoute, "context=edit&_fields=id,title,tags", {});
  }

  // The post's title (decoded) and tags from a read; nothing when it ended.
  std::optional<std::pair<std::string, std::vector<long long>>> PostRead(const SiteAnswer& answer) {
    if (UserRefused(answer)) return std::nullopt;
    const std::string said = SiteSaid(answer.status, answer.body);
    if (answer.status == 404) {
      End(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kNoSuchPost, {said}));
      return std::nullopt;
    }
    if (answer.status != 200) {
      End(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kPostNotGiven, {said}));
      return std::nullopt;
    }
    const Answer body(answer.body);
    if (!body.Parsed()) {
      End(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kNotJson, {said}));
      return std::nullopt;
    }
    const Json* raw = Member(Member(&body.Root(), "title"), "raw");
    std::optional<std::vector<long long>> tags = IdsOf(Member(&body.Root(), "tags"));
    if (raw == nullptr || !raw->IsString() || !tags) {
      Wrong(SiteWords::kNotAPost);
      return std::nullopt;
    }
    return std::pair{WithoutEntities(StringOf(raw)), std::move(*tags)};
  }

  // The post as read: its title through the pipeline, then the lookups.
  void OnRead(const SiteAnswer& answer) {
    auto read = PostRead(answer);
    if (!read) return;
    TagPipeline& pipeline = tagging.pipeline();
    const std::optional<std::u16string> own = DecodeUtf8(read->first);
    const TagResult& result = pipeline.Run(title ? *title : own.value_or(u""));
    if (result.failed) {
      outcome.check = result.failed;
      End(TaggingEnd::CheckFailed,
          SiteSentence(SiteWords::kGiven, {EncodeUtf8(result.failed->message)}));
      return;
    }
    outcome.notes = CountsSentences(result.counts, pipeline.request());
    outcome.shortened = result.counts.shortened;
    outcome.leftOut = result.counts.leftOut;
    // Publishing nothing would leave the post as it was while saying it was
    // done, and replacing would empty it.
    if (result.tags.empty()) {
      End(TaggingEnd::CheckFailed, SiteSentence(SiteWords::kNoTagLeft));
      return;
    }
    names.assign(result.tags.size(), {});
    for (std::size_t i = 0; i < names.size(); ++i) {
      WriteName(result.tags[i], [&](std::u16string_view piece) { names[i].append(piece); });
    }
    if (policy().dryRun && !policy().existingOnly) {
      outcome.names = names;
      outcome.tags = names.size();
      End(TaggingEnd::DryRun, {});
      return;
    }
    ids.assign(names.size(), 0);
    others.assign(names.size(), std::nullopt);
    siteNames = names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      slugs.push_back(SlugOf(names[i]).text);
      if (!slugs.back().empty()) bySlug[slugs.back()].push_back({i, true});
    }
    if (!tagging.facts().keyLookup) {
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (slugs[i].empty()) continue;
        for (const std::u16string& spelling : CommonSpellings(names[i])) {
          const std::string slug = SlugOf(spelling).text;
          if (!slug.empty() && slug != slugs[i]) bySlug[slug].push_back({i, false});
        }
      }
    }
    if (bySlug.empty()) {
      MakeOrChoose();
      return;
    }
    AskLookupPage(1);
  }

  // Every slug in one lookup, in a JSON body as a GET by WordPress's
  // `_method` (in the address, Persian slugs pass what servers take at
  // about 30). A slug names at most one tag, so a post of new tags takes
  // one request; the pages past the first go together.
  void AskLookupPage(std::size_t page) {
    std::string asked = R"({"slug":[)";
    bool first = true;
    for (const auto& [slug, askedFor] : bySlug) {
      if (!first) asked += ',';
      first = false;
      asked += JsonString(std::u16string(slug.begin(), slug.end()));  // ASCII
    }
    asked += "]}";
    Ask(SiteStep::LookUpTags, "POST", "wp/v2/tags",
        "_method=GET&per_page=100&orderby=id&hide_empty=0&_fields=id,slug,name,count&page=" +
            std::to_string(page),
        std::move(asked));
  }

  // One page of found tags; false when it ended the tagging.
  bool OnLookupPage(const SiteAnswer& answer, std::size_t& count) {
    if (UserRefused(answer)) return false;
    if (answer.status != 200) {
      End(TaggingEnd::SiteFailed,
          SiteSentence(SiteWords::kLookupFailed, {SiteSaid(answer.status, answer.body)}));
      return false;
    }
    const Answer found(answer.body);
    if (!found.Parsed() || !found.Root().IsArray() || found.Root().Size() > kItemsPerPage) {
      Wrong(SiteWords::kLookupWrong);
      return false;
    }
    for (const Json& tag : found.Root().GetArray()) {
      const Json* slug = Member(&tag, "slug");
      const std::optional<long long> id = IdOf(Member(&tag, "id"));
      // A tag not asked for: the site did not take the slugs.
      const auto entry =
          slug != nullptr && slug->IsString() ? bySlug.find(StringOf(slug)) : bySlug.end();
      if (!id || entry == bySlug.end()) {
        Wrong(SiteWords::kLookupWrong);
        return false;
      }
      const std::optional<std::u16string> spelled =
          DecodeUtf8(WithoutEntities(StringOf(Member(&tag, "name"))));
      const Json* posts = Member(&tag, "count");
      const SiteTag found{*id, spelled.value_or(u""), StringOf(slug),
                          posts != nullptr && posts->IsInt64() ? posts->GetInt64() : 0};
      for (const Asked& each : entry->second) {
        if (each.own) {
          ids[each.name] = *id;
          if (!found.name.empty()) siteNames[each.name] = found.name;
          continue;
        }
        // A slug can be another tag's: the name must be the same tag.
        std::optional<SiteTag>& other = others[each.name];
        if (!found.name.empty() && SameTagKey(found.name) == SameTagKey(names[each.name]) &&
            (!other || KeptBefore(found, *other))) {
          other = found;
        }
      }
    }
    count = found.Root().Size();
    return true;
  }

  void OnLookup(std::span<const SiteAnswer> answers) {
    const bool firstPage = requests.size() == 1 && requests[0].query.ends_with("&page=1");
    std::size_t count = 0;
    for (const SiteAnswer& answer : answers) {
      if (answer.sent && !OnLookupPage(answer, count)) return;
    }
    if (firstPage) {
      const std::size_t lastPage = LastPage(bySlug.size(), answers[0]);
      // A short page is the last.
      if (count == kItemsPerPage && lastPage > 1) {
        requests.clear();
        for (std::size_t page = 2; page <= lastPage; ++page) AskLookupPage(page);
        return;
      }
    }
    // A tag not on the site under its own slug, but in a common spelling:
    // that tag goes on instead.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (ids[i] != 0 || !others[i]) continue;
      ids[i] = others[i]->id;
      siteNames[i] = others[i]->name;
      ++outcome.otherSpelling;
    }
    MakeOrChoose();
  }

  // The tags not on the site under their own slug, each under another
  // spelling where the site has one (then put on, not made); the rest made.
  // Tags the user may not make, or asked to make none of, stay 0.
  void MakeOrChoose() {
    requests.clear();
    missing.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (ids[i] == 0 && !slugs[i].empty()) missing.push_back(i);
    }
    if (!missing.empty() && !spellingsLooked) {
      spellingsLooked = true;
      if (tagging.facts().keyLookup) {
        AskSpellings();
        return;
      }
    }
    const bool make = !policy().existingOnly && !policy().dryRun;
    if (!make || missing.empty() || stopAsked) {
      Choose();
      return;
    }
    if (!tagging.facts().batches) {
      Ask(SiteStep::ProbeBatches, "POST", "batch/v1", "", R"({"requests":[]})",
          {200, 207, 400, 404});
      return;
    }
    AskMaking();
  }

  // Each missing tag whose key the site has under another spelling: that
  // tag goes on instead; then the rest are made or left out.
  void TakeSpellings(const std::map<std::u16string, SiteTag>& byKey) {
    for (const std::size_t i : missing) {
      const auto kept = byKey.find(SameTagKey(names[i]));
      if (kept == byKey.end()) continue;
      ids[i] = kept->second.id;
      siteNames[i] = kept->second.name;
      ++outcome.otherSpelling;
    }
    MakeOrChoose();
  }

  // The missing tags' keys, in one request to the site's Lumora plugin (a
  // JSON body, as the slugs' lookup has it).
  void AskSpellings() {
    std::string asked = R"({"keys":[)";
    for (std::size_t k = 0; k < missing.size(); ++k) {
      if (k > 0) asked += ',';
      AppendJsonString(asked, SameTagKey(names[missing[k]]));
    }
    asked += "]}";
    Ask(SiteStep::LookUpSpellings, "POST", "lumora-tags/v1/spellings", "_method=GET",
        std::move(asked));
  }

  // The site's tags of those keys: for each key, the tag a merge would keep
  // goes on. The key is this core's, from each tag's name: a tag of a key
  // not asked for is passed over.
  void OnSpellings(const SiteAnswer& answer) {
    if (UserRefused(answer)) return;
    if (answer.status != 200) {
      End(TaggingEnd::SiteFailed,
          SiteSentence(SiteWords::kSpellingsFailed, {SiteSaid(answer.status, answer.body)}));
      return;
    }
    const auto wrong = [this] { Wrong(SiteWords::kSpellingsWrong); };
    const Answer found(answer.body);
    if (!found.Parsed() || !found.Root().IsArray()) {
      wrong();
      return;
    }
    std::vector<SiteTag> tags;
    for (const Json& tag : found.Root().GetArray()) {
      const std::optional<long long> id = IdOf(Member(&tag, "id"));
      const std::optional<std::u16string> name =
          DecodeUtf8(WithoutEntities(StringOf(Member(&tag, "name"))));
      const Json* count = Member(&tag, "count");
      if (!id || !name || name->empty() || count == nullptr || !count->IsInt64()) {
        wrong();
        return;
      }
      tags.push_back({*id, *name, {}, count->GetInt64()});
    }
    TakeSpellings(TagsByKey(tags));
  }

  // Made in batches of WordPress's largest size, or one by one where the
  // site has no batches; sent together.
  void AskMaking() {
    making = true;
    const bool batches = *tagging.facts().batches;
    perRequest = batches ? kTagsPerBatch : 1;
    for (std::size_t first = 0; first < missing.size(); first += perRequest) {
      const std::size_t end = std::min(missing.size(), first + perRequest);
      if (!batches) {
        Ask(SiteStep::MakeTags, "POST", "wp/v2/tags", "_fields=id",
            "{\"name\":" + JsonString(names[missing[first]]) + "}", {200, 201, 400, 403});
        continue;
      }
      std::string body = R"({"validation":"normal","requests":[)";
      for (std::size_t k = first; k < end; ++k) {
        body += k == first ? "" : ",";
        // Only the id back: WordPress then works out no link or meta.
        body += R"({"method":"POST","path":"/wp/v2/tags?_fields=id","body":{"name":)" +
                JsonString(names[missing[k]]) + "}}";
      }
      body += "]}";
      Ask(SiteStep::MakeTags, "POST", "batch/v1", "", std::move(body), {200, 207});
    }
  }

  // One made tag's answer: its id (made now, or one WordPress had under
  // another slug: term_exists), or 0 where the user may not make tags;
  // otherwise what was wrong.
  std::optional<SiteSentence> OnMade(std::size_t k, long status, const Json* body) {
    const std::u16string& name = names[missing[k]];
    const std::string code = StringOf(Member(body, "code"));
    // A site that lets this user tag posts but not make tags refuses each
    // new tag with rest_cannot_create: the post still gets those it has.
    if ((status == 401 || status == 403) && code == "rest_cannot_create") return std::nullopt;
    const Json* id = nullptr;
    const bool madeNow = status == 201;
    if (status == 201 || status == 200) {
      id = Member(body, "id");
    } else if (code == "term_exists") {
      id = Member(Member(body, "data"), "term_id");
    } else {
      return SiteSentence(SiteWords::kMakingTagFailed,
                          {EncodeUtf8(name), Joined({"HTTP ", std::to_string(status),
                                                     code.empty() ? "" : " ", code})});
    }
    const std::optional<long long> value = IdOf(id);
    if (!value) {
      if (madeNow) outcome.maybeMade.push_back(name);
      return SiteSentence(SiteWords::kMakingWrongIds);
    }
    if (madeNow) outcome.madeOnNoPost.push_back(name);
    ids[missing[k]] = *value;
    return std::nullopt;
  }

  // Every answer is read, so that each tag made is known, before a failure
  // ends the tagging.
  void OnMaking(std::span<const SiteAnswer> answers, std::string_view unreachable) {
    std::optional<std::pair<TaggingEnd, SiteSentence>> failure;
    const auto fail = [&](TaggingEnd end, SiteSentence said) {
      if (!failure) failure.emplace(end, std::move(said));
    };
    const auto maybe = [&](std::size_t first, std::size_t end) {
      for (std::size_t k = first; k < end; ++k) outcome.maybeMade.push_back(names[missing[k]]);
    };
    for (std::size_t n = 0; n < answers.size(); ++n) {
      const SiteAnswer& answer = answers[n];
      const std::size_t first = n * perRequest, end = std::min(missing.size(), first + perRequest);
      if (!answer.sent) continue;
      if (answer.status == 0) {
        // Without an answer, it may have made its tags.
        maybe(first, end);
        fail(TaggingEnd::NotReached, SiteSentence(SiteWords::kGiven, {std::string(unreachable)}));
        continue;
      }
      if (answer.status == 401) {
        fail(TaggingEnd::UserRefused, RefusedUser(answer));
        continue;
      }
      const Answer body(answer.body);
      if (perRequest == 1) {
        if (!body.Parsed()) {
          maybe(first, end);
          fail(TaggingEnd::SiteFailed,
               SiteSentence(SiteWords::kMakingTagFailed, {EncodeUtf8(names[missing[first]]),
                                                          SiteSaid(answer.status, answer.body)}));
        } else if (std::optional<SiteSentence> wrong = OnMade(first, answer.status, &body.Root())) {
          fail(TaggingEnd::SiteFailed, std::move(*wrong));
        }
        continue;
      }
      if (answer.status != 207 && answer.status != 200) {
        maybe(first, end);
        fail(TaggingEnd::SiteFailed,
             SiteSentence(SiteWords::kMakingFailed, {SiteSaid(answer.status, answer.body)}));
        continue;
      }
      const Json* responses = body.Parsed() ? Member(&body.Root(), "responses") : nullptr;
      if (responses == nullptr || !responses->IsArray() || responses->Size() != end - first) {
        maybe(first, end);
        fail(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kMakingWrongCount));
        continue;
      }
      for (std::size_t k = first; k < end; ++k) {
        const Json& each = (*responses)[static_cast<rapidjson::SizeType>(k - first)];
        const Json* status = Member(&each, "status");
        if (status == nullptr || !status->IsInt()) {
          outcome.maybeMade.push_back(names[missing[k]]);
          fail(TaggingEnd::SiteFailed, SiteSentence(SiteWords::kMakingWrongIds));
        } else if (std::optional<SiteSentence> wrong =
                       OnMade(k, status->GetInt(), Member(&each, "body"))) {
          fail(TaggingEnd::SiteFailed, std::move(*wrong));
        }
      }
    }
    if (failure) {
      End(failure->first, std::move(failure->second));
      return;
    }
    Choose();
  }

  // The tags the site has or made, in order; then, keeping to the site's
  // tags, the first of them up to the most a post gets.
  void Choose() {
    requests.clear();
    // Tags on the site, each once (two of Lumora's may be one of the site's,
    // found in two spellings), and those not.
    std::size_t there = 0, twice = 0;
    for (auto id = ids.begin(); id != ids.end(); ++id) {
      if (*id != 0) ++(std::find(ids.begin(), id, *id) == id ? there : twice);
    }
    outcome.notOnSite = ids.size() - there - twice;
    if (outcome.notOnSite > 0) {
      outcome.notes.push_back(Joined(
          {std::to_string(outcome.notOnSite), " of ", std::to_string(ids.size()),
           policy().existingOnly ? " tags are not on the site and were left out"
                                 : " tags could not be made: this user may put tags on posts "
                                   "but not make them"}));
    }
    std::vector<long long> kept;
    std::vector<std::u16string> keptNames;
    const std::size_t most =
        policy().existingOnly ? policy().maxTags.value_or(ids.size()) : ids.size();
    if (outcome.otherSpelling > 0) {
      outcome.notes.push_back(Joined({std::to_string(outcome.otherSpelling),
                                      " tags found in another spelling, put on instead of made"}));
    }
    for (std::size_t i = 0; i < ids.size() && kept.size() < most; ++i) {
      // Two of Lumora's tags may be one tag of the site's, in two spellings.
      if (ids[i] == 0 || std::find(kept.begin(), kept.end(), ids[i]) != kept.end()) continue;
      kept.push_back(ids[i]);
      keptNames.push_back(siteNames[i]);
    }
    if (kept.size() < there) {
      outcome.notes.push_back(
          Joined({std::to_string(there - kept.size()), " of ", std::to_string(there),
                  " tags left out past the first ", std::to_string(kept.size())}));
    }
    ids = std::move(kept);
    outcome.names = std::move(keptNames);
    outcome.tags = ids.size();
    if (ids.empty()) {
      End(TaggingEnd::CheckFailed,
          SiteSentence(policy().existingOnly ? SiteWords::kNoneOnSite : SiteWords::kNoneMade));
      return;
    }
    if (policy().dryRun) {
      End(TaggingEnd::DryRun, {});
      return;
    }
    if (stopAsked && !making) {
      End(TaggingEnd::Stopped, SiteSentence(SiteWords::kStoppedPostLeft));
      return;
    }
    ReadPost(SiteStep::ReReadPost);
  }

  // The post's tags now: only those with Lumora's go back.
  void OnReRead(const SiteAnswer& answer) {
    auto read = PostRead(answer);
    if (!read) return;
    const std::vector<long long>& now = read->second;
    const std::vector<long long> tags =
        TagsAfterAdding(policy().replace ? std::span<const long long>{} : now, ids);
    outcome.added = NotIn(tags, now);
    outcome.takenOff = NotIn(now, tags);
    if (outcome.added == 0 && outcome.takenOff == 0) {
      End(TaggingEnd::Done, SiteSentence(SiteWords::kAlreadyThere, {}, {ids.size()}));
      return;
    }
    Ask(SiteStep::UpdatePost, "POST", postRoute, "_fields=id,tags", "{\"tags\":" + Ids(tags) + "}");
    requests.back().tags = tags;
    requests.back().names = outcome.names;
  }

  void OnUpdate(const SiteAnswer& answer) {
    if (UserRefused(answer)) return;
    if (answer.status != 200) {
      End(TaggingEnd::SiteFailed,
          SiteSentence(SiteWords::kUpdateFailed, {SiteSaid(answer.status, answer.body)}));
      return;
    }
    // The answer is the post as saved: it must hold every tag sent.
    const std::vector<long long> sent = requests.front().tags;
    const Answer saved(answer.body);
    const std::optional<std::vector<long long>> now =
        saved.Parsed() ? IdsOf(Member(&saved.Root(), "tags")) : std::nullopt;
    if (!now || NotIn(sent, *now) > 0) {
      End(TaggingEnd::SiteFailed,
          SiteSentence(SiteWords::kUpdateNotShown, {SiteSaid(answer.status, answer.body)}));
      return;
    }
    outcome.madeOnNoPost.clear();
    outcome.maybeMade.clear();
    End(TaggingEnd::Done,
        SiteSentence(policy().replace ? SiteWords::kDoneReplaced : SiteWords::kDone, {},
                     {ids.size(), outcome.added, outcome.takenOff}));
  }
};

PostTagger::PostTagger(WordPressTagging& tagging, long long post,
                       std::optional<std::u16string> title)
    : state_(std::make_unique<State>(tagging, post, std::move(title))) {
  state_->ReadPost(SiteStep::ReadPost);
}

PostTagger::~PostTagger() = default;

std::span<const SiteRequest> PostTagger::Requests() const { return state_->requests; }

void PostTagger::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  State& s = *state_;
  if (s.ended || answers.size() != s.requests.size() || s.requests.empty()) return;
  const SiteStep step = s.requests.front().step;
  if (step == SiteStep::MakeTags) {
    s.OnMaking(answers, unreachable);
    return;
  }
  if (std::any_of(answers.begin(), answers.end(),
                  [](const SiteAnswer& answer) { return answer.status == 0 && answer.sent; })) {
    s.End(TaggingEnd::NotReached, SiteSentence(SiteWords::kGiven, {std::string(unreachable)}));
    return;
  }
  switch (step) {
    case SiteStep::ReadPost:
      s.requests.clear();
      s.OnRead(answers.front());
      break;
    case SiteStep::LookUpTags:
      s.OnLookup(answers);
      break;
    case SiteStep::LookUpSpellings:
      s.OnSpellings(answers.front());
      break;
    case SiteStep::ProbeBatches:
      if (s.UserRefused(answers.front())) return;
      s.tagging.facts().batches = answers.front().status != 404;
      s.requests.clear();
      s.AskMaking();
      break;
    case SiteStep::ReReadPost:
      s.requests.clear();
      s.OnReRead(answers.front());
      break;
    case SiteStep::UpdatePost:
      s.OnUpdate(answers.front());
      break;
    case SiteStep::MakeTags:
    case SiteStep::ListPosts:
    case SiteStep::ListTags:
    case SiteStep::ReadIndex:
    case SiteStep::CheckUser:
    case SiteStep::ListTypes:
    case SiteStep::ReadTags:
    case SiteStep::MergeTags:
    case SiteStep::DeleteTag:
      break;
  }
}

void PostTagger::Stop() {
  State& s = *state_;
  s.stopAsked = true;
  if (s.ended || s.making) return;
  s.End(TaggingEnd::Stopped, SiteSentence(SiteWords::kStoppedPostLeft));
}

bool PostTagger::Ended() const { return state_->ended; }
const TaggingOutcome& PostTagger::Outcome() const { return state_->outcome; }

// --- the site's plugin ---------------------------------------------------

SiteProbe::SiteProbe(SiteFacts& facts) : facts_(facts) { requests_.push_back(IndexRequest()); }

void SiteProbe::Stop() {
  end_ = TaggingEnd::Stopped;
  said_ = SiteSentence(SiteWords::kStopped);
  requests_.clear();
}

void SiteProbe::Take(std::span<const SiteAnswer> answers, std::string_view unreachable) {
  if (requests_.empty() || answers.size() != 1) return;
  requests_.clear();
  if (answers[0].status == 0) {
    end_ = TaggingEnd::NotReached;
    said_ = SiteSentence(SiteWords::kGiven, {std::string(unreachable)});
    return;
  }
  facts_.keyLookup = HasLumoraPlugin(answers[0]);
  if (!facts_.keyLookup) {
    note_ =
        "the site has no Lumora plugin: a tag it has in another spelling is found only in the "
        "spellings people commonly type (Arabic or Persian yeh and kaf, other digits, a space "
        "for a non-joiner); with the plugin every spelling is found";
  }
}

}  // namespace lumora
