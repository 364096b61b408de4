// A Persian site's duplicate tags: the key of the same tag over the
// spellings people type and the near misses that must stay apart, the tag
// a group keeps, a post's tags after a merge, and reading and merging
// against a small site that refuses, lies or is stopped.
#include "core/duplicate_tags.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "core/same_tag.h"
#include "core/utf8.h"

namespace lumora {
namespace {

TEST(SameTag, SpellingsOfOneTagShareAKeyAndNearMissesDoNot) {
  const struct {
    std::u16string_view a, b;
    bool same;
  } kCases[] = {
      {u"كتاب", u"کتاب", true},                  // Arabic kaf
      {u"ڪتاب", u"کتاب", true},                  // swash kaf
      {u"بازي", u"بازی", true},                  // Arabic yeh
      {u"بازى", u"بازی", true},                  // alef maksura
      {u"خانۀ من", u"خانهٔ من", true},            // heh with yeh above
      {u"ویندوز ۱۰", u"ویندوز 10", true},        // Persian digits
      {u"ویندوز ١٠", u"ویندوز 10", true},        // Arabic-Indic digits
      {u"کُتُب", u"کتب", true},                    // vowel marks
      {u"کتـــاب", u"کتاب", true},               // tatweel
      {u"می\u200Cخواهم", u"می خواهم", true},     // non-joiner for a space
      {u"  سفر \u00A0 دور ", u"سفر دور", true},  // runs and edges of spaces
      {u"\u200Fسفر\u202Eدور", u"سفردور", true},  // bidi marks and overrides
      {u"بازی کن", u"بازیکن", false},            // play, player
      {u"سیب", u"سبب", false},
      {u"کتاب", u"کتاب‌ها", false},  // a word and its plural
      {u"Lumora", u"lumora", false},         // WordPress keeps one of these already
      {u"ورزش", u"ورزش ۱", false},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(EncodeUtf8(each.a) + " / " + EncodeUtf8(each.b));
    EXPECT_EQ(SameTagKey(each.a) == SameTagKey(each.b), each.same);
  }
}

TEST(DuplicateGroups, KeepTheTagOnMostPostsThenPersianLettersThenTheOldest) {
  const std::vector<SiteTag> tags = {
      {5, u"كتاب", "a", 3}, {9, u"کتاب", "b", 2},  // most posts, in Arabic letters
      {6, u"بازي", "c", 1}, {7, u"بازی", "d", 1},  // a tie: Persian letters
      {3, u"کتب", "e", 0},  {2, u"کُتُب", "f", 0},   // a tie: the oldest
      {4, u"سیب", "g", 8},  {8, u"سبب", "h", 1},   // apart
      {9, u"کتاب", "b", 2},                        // listed twice: one tag
  };
  const std::vector<TagGroup> groups = DuplicateGroups(tags);
  ASSERT_EQ(groups.size(), 3u);
  const auto ids = [](const TagGroup& group) {
    std::vector<long long> all{group.keep.id};
    for (const SiteTag& tag : group.merge) all.push_back(tag.id);
    return all;
  };
  EXPECT_EQ(ids(groups[0]), (std::vector<long long>{2, 3}));
  EXPECT_EQ(ids(groups[1]), (std::vector<long long>{5, 9}));
  EXPECT_EQ(ids(groups[2]), (std::vector<long long>{7, 6}));
}

TEST(DuplicateGroups, APostGetsTheKeptTagInTheFirstMergedTagsPlace) {
  const struct {
    std::vector<long long> tags, after;
  } kCases[] = {
      {{1, 10, 2, 11}, {1, 100, 2}},  // the first merged tag's place, the second gone
      {{1, 100, 10}, {1, 100}},       // the kept tag where it already was
      {{10, 1, 100}, {1, 100}},
      {{1, 2}, {1, 2}},  // nothing to merge
  };
  for (const auto& each : kCases) {
    EXPECT_EQ(TagsAfterMerging(each.tags, 100, std::vector<long long>{10, 11}), each.after);
  }
}

// --- a small site, as WordPress's REST API answers -------------------

std::string Json(const std::vector<long long>& ids) {
  std::string list;
  for (const long long id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  return "[" + list + "]";
}

// The ids of "1,2,3", up to any "]" or "&".
std::vector<long long> IdsIn(std::string_view list) {
  list = list.substr(0, std::min(list.find(']'), list.find('&')));
  std::vector<long long> ids;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    if (end > at) ids.push_back(std::stoll(std::string(list.substr(at, end - at))));
    at = end + 1;
  }
  return ids;
}

std::string Param(const std::string& query, const std::string& name) {
  const std::size_t at =
      query.find("&" + name + "=") != std::string::npos
          ? query.find("&" + name + "=") + name.size() + 2
          : (query.starts_with(name + "=") ? name.size() + 1 : std::string::npos);
  if (at == std::string::npos) return {};
  return query.substr(at, query.find('&', at) - at);
}

bool Has(const std::vector<long long>& tags, long long id) {
  return std::find(tags.begin(), tags.end(), id) != tags.end();
}

struct FakeSite {
  struct Post {
    std::vector<long long> tags;
    std::string type = "posts";      // its REST base; "hidden": a type outside the REST API
    std::string status = "publish";  // "secret": a status of the site's own, internal
  };
  std::map<long long, Post> posts;
  std::set<long long> tags;
  std::set<long long> refused;   // posts it will not change
  bool keepsMergedTags = false;  // says it changed a post and did not
  bool editor = true;
  bool plugin = false;             // the site's Lumora plugin deletes and records merges
  std::set<std::string> unlisted;  // types the user may not list
  // Called before each answer: a test changes the site there, as another
  // user would meanwhile.
  std::function<void(FakeSite&, const SiteRequest&)> meanwhile;
  std::vector<std::string> log;  // "record 100: 10" and "delete 10", in order
  std::size_t requests = 0;

  void Set(long long post, const std::vector<long long>& asked) {
    posts[post].tags.clear();
    // WordPress drops an id it has no tag of, without a word.
    for (const long long id : asked) {
      if (tags.contains(id)) posts[post].tags.push_back(id);
    }
  }

  long long Count(long long tag) const {
    long long count = 0;
    for (const auto& [id, post] : posts) count += post.status == "publish" && Has(post.tags, tag);
    return count;
  }

  std::string PostJson(long long id) const {
    return "{\"id\":" + std::to_string(id) + ",\"tags\":" + Json(posts.at(id).tags) +
           ",\"status\":\"" + posts.at(id).status + "\"}";
  }

  SiteAnswer Answer(const SiteRequest& request) {
    ++requests;
    if (meanwhile) meanwhile(*this, request);
    if (request.route.empty()) {
      return {
          200,
          true,
          plugin ? R"({"namespaces":["wp/v2","lumora-tags/v1"]})" : R"({"namespaces":["wp/v2"]})",
          {},
          {}};
    }
    if (request.route == "lumora-tags/v1/merges") return Merges(request.body);
    if (request.route == "wp/v2/users/me") {
      return {200,
              true,
              std::string("{\"id\":1,\"capabilities\":{\"manage_categories\":") +
                  (editor ? "true" : "false") + "}}",
              {},
              {}};
    }
    if (request.route == "wp/v2/types") {
      return {
          200,
          true,
          R"({"post":{"slug":"post","rest_base":"posts","rest_namespace":"wp/v2","taxonomies":["category","post_tag"]},)"
          R"("page":{"slug":"page","rest_base":"pages","rest_namespace":"wp/v2","taxonomies":[]},)"
          R"("book":{"slug":"book","rest_base":"books","rest_namespace":"wp/v2","taxonomies":["post_tag"]}})",
          {},
          {}};
    }
    if (request.route == "wp/v2/tags") {
      std::string found;
      for (const long long id : IdsIn(Param(request.query, "include"))) {
        if (!tags.contains(id)) continue;
        found += (found.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
                 ",\"count\":" + std::to_string(Count(id)) + "}";
      }
      return {200, true, "[" + found + "]", {}, {}};
    }
    if (request.route == "wp/v2/posts" || request.route == "wp/v2/books") {
      const std::string type = request.route.substr(6);
      if (unlisted.contains(type)) {
        return {403, true, R"({"code":"rest_forbidden_status","message":"No."})", {}, {}};
      }
      const std::vector<long long> wanted = IdsIn(Param(request.query, "tags"));
      const std::vector<long long> excluded = IdsIn(Param(request.query, "exclude"));
      std::vector<std::string> found;
      for (const auto& [id, post] : posts) {
        const bool carries = std::any_of(wanted.begin(), wanted.end(),
                                         [&](long long tag) { return Has(post.tags, tag); });
        if (post.type == type && post.status != "secret" && carries && !Has(excluded, id)) {
          found.push_back(PostJson(id));
        }
      }
      const std::size_t page = std::stoul(Param(request.query, "page"));
      std::string list;
      for (std::size_t i = (page - 1) * 100; i < found.size() && i < page * 100; ++i) {
        list += (list.empty() ? "" : ",") + found[i];
      }
      return {200, true, "[" + list + "]", std::to_string(found.size()),
              std::to_string((found.size() + 99) / 100)};
    }
    if (request.route.starts_with("wp/v2/posts/") || request.route.starts_with("wp/v2/books/")) {
      const long long id = std::stoll(request.route.substr(12));
      if (!posts.contains(id)) return {404, true, R"({"code":"rest_post_invalid_id"})", {}, {}};
      if (request.method == "GET") return {200, true, PostJson(id), {}, {}};
      if (refused.contains(id))
        return {403, true, R"({"code":"locked","message":"Locked."})", {}, {}};
      if (keepsMergedTags)
        return {200, true, "{\"id\":1,\"tags\":" + Json(request.tags) + "}", {}, {}};
      Set(id, IdsIn(request.body.substr(request.body.find('[') + 1)));
      return {200, true, PostJson(id), {}, {}};
    }
    if (request.route == "batch/v1") {
      std::string responses;
      for (std::size_t at = request.body.find("/wp/v2/tags/"); at != std::string::npos;
           at = request.body.find("/wp/v2/tags/", at + 1)) {
        const long long id = std::stoll(request.body.substr(at + 12));
        log.push_back("delete " + std::to_string(id));
        Delete(id);
        responses += (responses.empty() ? "" : ",") + std::string(R"({"status":200})");
      }
      return {207, true, "{\"responses\":[" + responses + "]}", {}, {}};
    }
    return {404, true, "{}", {}, {}};
  }

  void Delete(long long tag) {
    tags.erase(tag);
    for (auto& [id, post] : posts) std::erase(post.tags, tag);
  }

  // The plugin: each merged tag nothing carries (of any type and status)
  // recorded and deleted; the others named with their carriers.
  SiteAnswer Merges(const std::string& body) {
    std::string answer;
    for (std::size_t at = body.find("\"keep\":"); at != std::string::npos;
         at = body.find("\"keep\":", at + 1)) {
      const long long keep = std::stoll(body.substr(at + 7));
      const std::size_t list = body.find("\"merged\":[", at) + 10;
      for (const long long id : IdsIn(body.substr(list))) {
        std::string carriers;
        for (const auto& [post, each] : posts) {
          if (Has(each.tags, id)) {
            carriers += (carriers.empty() ? "" : ",") + std::string("{\"id\":") +
                        std::to_string(post) + ",\"type\":\"" + each.type + "\",\"status\":\"" +
                        each.status + "\"}";
          }
        }
        const bool deleted = tags.contains(keep) && carriers.empty();
        if (deleted) {
          log.push_back("record " + std::to_string(id) + " into " + std::to_string(keep));
          log.push_back("delete " + std::to_string(id));
          Delete(id);
        }
        answer += (answer.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
                  ",\"deleted\":" + (deleted ? "true" : "false") + ",\"carriers\":[" + carriers +
                  "]}";
      }
    }
    return {200, true, "{\"tags\":[" + answer + "]}", {}, {}};
  }
};

// One round of the merger against the site; once one request fails, the
// front end starts no more of the round.
void Round(TagMerger& merger, FakeSite& site) {
  std::vector<SiteAnswer> answers;
  bool failed = false;
  for (const SiteRequest& request : merger.Requests()) {
    if (failed) {
      answers.push_back({0, false, {}, {}, {}});
      continue;
    }
    answers.push_back(site.Answer(request));
    failed = !GoesOn(request, answers.back().status, answers.back().body);
  }
  merger.Take(answers, "reset");
}

// Plays the merger against the site for at most `rounds` rounds.
void Play(TagMerger& merger, FakeSite& site, int rounds = 10'000) {
  for (int round = 0; !merger.Ended() && round < rounds; ++round) Round(merger, site);
}

std::vector<TagGroup> OneGroup() {
  return {{{100, u"کتاب", "k", 0}, {{10, u"كتاب", "a", 0}, {11, u"کتـاب", "b", 0}}}};
}

FakeSite SiteOf(std::size_t posts) {
  FakeSite site;
  site.tags = {1, 10, 11, 100};
  for (std::size_t i = 1; i <= posts; ++i) {
    site.posts[static_cast<long long>(i)].tags =
        i % 3 == 0 ? std::vector<long long>{1, 11, 10} : std::vector<long long>{10, 1};
  }
  return site;
}

// Every post that carried a merged tag carries the kept tag or a merged one
// (`merged`: the kept tag, and no merged one), its other tags kept.
bool Whole(const FakeSite& site, bool merged) {
  for (const auto& [id, post] : site.posts) {
    const bool kept = Has(post.tags, 100), old = Has(post.tags, 10) || Has(post.tags, 11);
    if (!Has(post.tags, 1) || (merged ? !kept || old : !kept && !old)) return false;
  }
  return true;
}

TEST(TagMerger, MergesEveryPostThenDeletesTheMergedTags) {
  for (const bool plugin : {false, true}) {
    FakeSite site = SiteOf(250);
    site.plugin = plugin;
    TagMerger merger(OneGroup());
    Play(merger, site);
    EXPECT_EQ(merger.end(), TaggingEnd::Done) << merger.message();
    EXPECT_TRUE(merger.Whole());
    EXPECT_TRUE(Whole(site, true));
    EXPECT_EQ(site.posts[3].tags, (std::vector<long long>{1, 100}));  // where 11 was
    EXPECT_EQ(site.posts[4].tags, (std::vector<long long>{100, 1}));
    EXPECT_EQ(site.tags, (std::set<long long>{1, 100}));
    EXPECT_EQ(merger.tagsDeleted(), 2u);
    EXPECT_EQ(merger.posts().size(), 250u);
  }
}

TEST(TagMerger, StoppedAnywhereLeavesEveryPostWholeAndASecondRunFinishes) {
  for (const int rounds : {1, 2, 5, 16, 37, 80, 97}) {
    FakeSite site = SiteOf(250);
    TagMerger first(OneGroup());
    Play(first, site, rounds);
    first.Stop();
    EXPECT_EQ(first.end(), TaggingEnd::Stopped);
    EXPECT_TRUE(Whole(site, false)) << rounds;
    EXPECT_TRUE(site.tags.contains(10) && site.tags.contains(11)) << rounds;
    TagMerger second(OneGroup());
    Play(second, site);
    EXPECT_TRUE(Whole(site, true)) << rounds;
    EXPECT_EQ(site.tags, (std::set<long long>{1, 100})) << rounds;
  }
}

TEST(TagMerger, ManyGroupsAreMergedSomeAtATime) {
  std::vector<TagGroup> groups;
  FakeSite site;
  for (long long g = 0; g < 150; ++g) {
    groups.push_back({{1000 + g, u"k", "k", 1}, {{2000 + g, u"m", "m", 1}}});
    site.tags.insert({1000 + g, 2000 + g});
  }
  site.tags.insert(5);
  for (long long i = 0; i < 150; ++i) site.posts[i + 1].tags = {2000 + i, 5, 2000 + (i + 7) % 150};
  TagMerger merger(groups);
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::Done);
  for (long long i = 0; i < 150; ++i) {
    EXPECT_EQ(site.posts[i + 1].tags, (std::vector<long long>{1000 + i, 5, 1000 + (i + 7) % 150}));
  }
  EXPECT_EQ(merger.tagsDeleted(), 150u);
  EXPECT_FALSE(site.tags.contains(2000));
  // The 14 posts whose merged tags fall in both sets (of 100 groups and of
  // 50) are met twice; every other post once.
  EXPECT_EQ(merger.posts().size(), 150u + 14u);
}

// Whatever the merge cannot change or see keeps its merged tag, and so does
// the site: each left tag is named, and the rest of the merge completes.
TEST(TagMerger, WhatItCannotChangeOrSeeKeepsItsTagAndTheTagStays) {
  const struct {
    const char* why;
    std::function<void(FakeSite&)> make;
    bool plugin;
    std::set<long long> left;  // merged tags left on the site
  } kCases[] = {
      {"a post the site refuses to change",
       [](FakeSite& site) {
         site.refused = {3, 7};
       },
       false,
       {10, 11}},
      {"the same, with the plugin",
       [](FakeSite& site) {
         site.refused = {3, 7};
       },
       true,
       {10, 11}},
      {"a post in the trash and a book: changed like any other",
       [](FakeSite& site) {
         site.posts[2].status = "trash";
         site.posts[4].type = "books";
       },
       false,
       {}},
      {"a published post of a type outside the REST API: counted by WordPress",
       [](FakeSite& site) { site.posts[5].type = "hidden"; },
       false,
       {10}},
      {"a draft of a type outside the REST API: the plugin sees it",
       [](FakeSite& site) {
         site.posts[5].type = "hidden";
         site.posts[5].status = "draft";
       },
       true,
       {10}},
      {"a post of an internal status of the site's own: the plugin sees it",
       [](FakeSite& site) { site.posts[6].status = "secret"; },
       true,
       {10, 11}},
      {"a type the user may not list: no tag can be proved empty",
       [](FakeSite& site) {
         site.posts[4].type = "books";
         site.unlisted = {"books"};
       },
       false,
       {10, 11}},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.why);
    FakeSite site = SiteOf(30);
    site.plugin = each.plugin;
    each.make(site);
    const std::map<long long, FakeSite::Post> before = site.posts;
    TagMerger merger(OneGroup());
    Play(merger, site);
    EXPECT_EQ(merger.end(), TaggingEnd::Done) << merger.message();
    std::set<long long> left;
    for (const KeptTag& kept : merger.tagsKept()) {
      left.insert(kept.tag.id);
      EXPECT_FALSE(kept.why.empty());
    }
    EXPECT_EQ(left, each.left);
    EXPECT_EQ(merger.Whole(), each.left.empty());
    for (const long long id : each.left) EXPECT_TRUE(site.tags.contains(id)) << id;
    // Every post carries the kept tag or still its merged one.
    for (const auto& [id, post] : site.posts) {
      for (const long long merged : {10, 11}) {
        if (Has(before.at(id).tags, merged)) {
          EXPECT_TRUE(Has(post.tags, 100) || Has(post.tags, merged)) << id;
        }
      }
    }
    EXPECT_EQ(site.posts[1].tags, (std::vector<long long>{100, 1}));  // the rest is merged
  }
}

// The kept tag deleted by another user after the groups were read: the
// group stops, nothing of it is deleted, and no post is left with neither
// tag (one that lost its merged tag gets it back).
TEST(TagMerger, AKeptTagDeletedMeanwhileStopsItsGroupAndEveryPostKeepsATag) {
  for (const bool plugin : {false, true}) {
    for (const std::size_t at : {1u, 2u, 3u, 9u}) {  // before the n-th change
      FakeSite site = SiteOf(12);
      site.plugin = plugin;
      std::size_t updates = 0;
      site.meanwhile = [&](FakeSite& s, const SiteRequest& request) {
        if (request.step == SiteStep::UpdatePost && ++updates == at) s.Delete(100);
      };
      TagMerger merger(OneGroup());
      Play(merger, site);
      EXPECT_EQ(merger.end(), TaggingEnd::Done);
      EXPECT_FALSE(merger.Whole());
      EXPECT_TRUE(site.tags.contains(10) && site.tags.contains(11)) << at;
      for (const auto& [id, post] : site.posts) {
        EXPECT_TRUE(Has(post.tags, 10) || Has(post.tags, 11)) << id << " at " << at;
      }
      ASSERT_FALSE(merger.tagsKept().empty());
      EXPECT_NE(merger.tagsKept()[0].why.English().find("no longer on the site"),
                std::string::npos);
    }
  }
}

// A tag an author puts on a post after it was listed stays on it.
TEST(TagMerger, ReadsEachPostAgainJustBeforeChangingIt) {
  FakeSite site = SiteOf(3);
  site.tags.insert(77);
  site.meanwhile = [](FakeSite& s, const SiteRequest& request) {
    if (request.step == SiteStep::ReReadPost && request.route == "wp/v2/posts/2") {
      s.posts[2].tags.push_back(77);
    }
  };
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_EQ(site.posts[2].tags, (std::vector<long long>{100, 1, 77}));
}

// Two merges of one group at once, each keeping the other's merged tag:
// whichever wins, no post is left with neither tag.
TEST(TagMerger, TwoMergesAtOnceWithOppositeKeptTagsLeaveEveryPostATag) {
  for (const bool plugin : {false, true}) {
    for (int lead = 0; lead < 8; ++lead) {
      FakeSite site;
      site.plugin = plugin;
      site.tags = {1, 10, 100};
      for (long long i = 1; i <= 20; ++i) site.posts[i].tags = {i % 2 ? 10 : 100, 1};
      TagMerger one(std::vector<TagGroup>{{{100, u"a", "a", 0}, {{10, u"b", "b", 0}}}});
      TagMerger other(std::vector<TagGroup>{{{10, u"b", "b", 0}, {{100, u"a", "a", 0}}}});
      for (int round = 0; round < lead; ++round) Round(one, site);
      while (!one.Ended() || !other.Ended()) {
        if (!one.Ended()) Round(one, site);
        if (!other.Ended()) Round(other, site);
      }
      for (const auto& [id, post] : site.posts) {
        EXPECT_TRUE(Has(post.tags, 10) || Has(post.tags, 100)) << id << " lead " << lead;
      }
      EXPECT_FALSE(site.tags.empty());
    }
  }
}

TEST(TagMerger, ASiteThatDoesNotKeepTheChangeEndsTheGroupWithoutLooping) {
  FakeSite site = SiteOf(20);
  site.keepsMergedTags = true;
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_TRUE(merger.Ended());
  EXPECT_LT(site.requests, 200u);
  EXPECT_EQ(site.tags, (std::set<long long>{1, 10, 11, 100}));  // no tag deleted
}

TEST(TagMerger, AUserWhoMayNotManageTagsChangesNothing) {
  FakeSite site = SiteOf(5);
  site.editor = false;
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::CheckFailed);
  EXPECT_NE(merger.message().find("may not manage tags"), std::string::npos);
  EXPECT_EQ(site.requests, 3u);  // the user, the index and the types, nothing more
}

TEST(TagMerger, TheSitesPluginRecordsAndDeletesInOneRequest) {
  for (const bool plugin : {false, true}) {
    FakeSite site = SiteOf(3);
    site.plugin = plugin;
    TagMerger merger(OneGroup());
    Play(merger, site);
    EXPECT_EQ(merger.recorded(), plugin);
    if (plugin) {
      EXPECT_EQ(site.log, (std::vector<std::string>{"record 10 into 100", "delete 10",
                                                    "record 11 into 100", "delete 11"}));
    } else {
      EXPECT_EQ(site.log, (std::vector<std::string>{"delete 10", "delete 11"}));
    }
  }
}

// A dry run changes nothing and names each merged tag it could not prove
// empty after a merge.
TEST(TagMerger, ADryRunNamesTheTagsItCouldNotProveEmpty) {
  FakeSite site = SiteOf(6);
  site.posts[5].type = "hidden";  // published, counted, listed nowhere
  const std::map<long long, FakeSite::Post> before = site.posts;
  TagMerger merger(OneGroup(), true);
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::Done);
  ASSERT_EQ(merger.tagsKept().size(), 1u);
  EXPECT_EQ(merger.tagsKept()[0].tag.id, 10);
  EXPECT_NE(merger.tagsKept()[0].why.English().find("WordPress counts 6"), std::string::npos)
      << merger.tagsKept()[0].why.English();
  for (const auto& [id, post] : site.posts) EXPECT_EQ(post.tags, before.at(id).tags);
  EXPECT_EQ(site.tags.size(), 4u);
}

// --- reading a site's tags ---------------------------------------------

std::string TagPageBody(std::size_t from, std::size_t count) {
  std::string body;
  for (std::size_t i = from; i < from + count; ++i) {
    body += (body.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(i) +
            R"(,"name":"tag &amp; )" + std::to_string(i) + R"(","slug":"s)" + std::to_string(i) +
            R"(","count":1})";
  }
  return "[" + body + "]";
}

// A site of `count` tags (ids 1 to count) read page by page; `change`
// changes the site after a round, as other users do while it is read.
struct TagSite {
  std::vector<long long> ids;
  std::size_t rounds = 0, most = 0;

  explicit TagSite(std::size_t count) {
    for (std::size_t i = 1; i <= count; ++i) ids.push_back(static_cast<long long>(i));
  }
  void Read(PageReader& reader, const std::function<void(TagSite&)>& change = {}) {
    while (!reader.Ended() && rounds++ < 50) {
      std::vector<SiteAnswer> answers;
      most = std::max(most, reader.Requests().size());
      for (const SiteRequest& request : reader.Requests()) {
        const std::size_t page = std::stoul(request.query.substr(request.query.rfind('=') + 1));
        std::string body;
        for (std::size_t i = (page - 1) * 100; i < ids.size() && i < page * 100; ++i) {
          body += (body.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(ids[i]) +
                  R"(,"name":"tag &amp; )" + std::to_string(ids[i]) + R"(","slug":"s","count":1})";
        }
        answers.push_back({200, true, "[" + body + "]", std::to_string(ids.size()),
                           std::to_string((ids.size() + 99) / 100)});
      }
      reader.Take(answers);
      if (change) change(*this);
    }
  }
};

TEST(PageReader, ReadsEveryPageSeveralAtOnce) {
  TagSite site(950);
  PageReader reader = EveryTag();
  site.Read(reader);
  EXPECT_EQ(reader.end(), TaggingEnd::Done);
  ASSERT_EQ(reader.tags().size(), 950u);
  EXPECT_EQ(reader.tags()[0].name, u"tag & 1");
  EXPECT_EQ(site.most, kPagesAtOnce);
  EXPECT_EQ(site.rounds, 4u);  // 1, then 2-5, 6-9, 10
}

// Tags made or deleted while the site is read: what was read is a
// snapshot, never a failure; a tag made is read, a tag shifted onto a page
// read already is read once.
TEST(PageReader, TakesTagsMadeOrDeletedMeanwhile) {
  const struct {
    const char* why;
    std::function<void(TagSite&)> change;
    std::size_t read;
  } kCases[] = {
      {"a tag made after the first page",
       [](TagSite& site) {
         if (site.rounds == 1) site.ids.push_back(951);
       },
       951},
      {"a hundred made after the first page",
       [](TagSite& site) {
         for (long long id = 951; site.rounds == 1 && id <= 1050; ++id) site.ids.push_back(id);
       },
       1050},
      {"tags deleted after the first page: later ones move onto it",
       [](TagSite& site) {
         if (site.rounds == 1) site.ids.erase(site.ids.begin(), site.ids.begin() + 5);
       },
       945},
  };
  for (const auto& each : kCases) {
    TagSite site(950);
    PageReader reader = EveryTag();
    site.Read(reader, each.change);
    EXPECT_EQ(reader.end(), TaggingEnd::Done) << each.why << ": " << reader.message();
    EXPECT_EQ(reader.tags().size(), each.read) << each.why;
    std::set<long long> ids;
    for (const SiteTag& tag : reader.tags()) ids.insert(tag.id);
    EXPECT_EQ(ids.size(), reader.tags().size()) << each.why;
  }
}

TEST(PageReader, RefusesAnswersThatAreNotWordPresssAndEndsWhateverTheCount) {
  const struct {
    const char* name;
    SiteAnswer answer;
  } kCases[] = {
      {"no count", {200, true, "[]", "", ""}},
      {"counts that disagree", {200, true, "[]", "3", "7"}},
      {"a page of 101", {200, true, TagPageBody(1, 101), "1000", "10"}},
      {"an id that is a string",
       {200, true, R"([{"id":"1","name":"a","slug":"a","count":1}])", "1", "1"}},
      {"a negative count", {200, true, R"([{"id":1,"name":"a","slug":"a","count":-1}])", "1", "1"}},
  };
  for (const auto& each : kCases) {
    PageReader reader = EveryTag();
    reader.Take(std::vector<SiteAnswer>{each.answer});
    EXPECT_EQ(reader.end(), TaggingEnd::SiteFailed) << each.name;
    EXPECT_TRUE(reader.Ended()) << each.name;
  }
  // A billion pages of nothing end at the first; a billion pages of the
  // same tags end at the first that brings nothing new.
  for (const char* page : {"[]", R"([{"id":1,"name":"a","slug":"a","count":1}])"}) {
    PageReader reader = EveryTag();
    std::size_t rounds = 0;
    while (!reader.Ended() && rounds++ < 10) {
      std::vector<SiteAnswer> answers(reader.Requests().size(),
                                      SiteAnswer{200, true, page, "100000000000", "1000000000"});
      reader.Take(answers);
    }
    EXPECT_EQ(reader.end(), TaggingEnd::Done);
    EXPECT_LE(rounds, 2u);
    EXPECT_LE(reader.tags().size(), 1u);
  }
}

}  // namespace
}  // namespace lumora
