// A Persian site's duplicate tags: the key of the same tag over the
// spellings people type and the near misses that must stay apart, the tag
// a group keeps, a post's tags after a merge, and reading and merging
// against a small site that refuses, lies or is stopped.
#include "core/duplicate_tags.h"

#include <gtest/gtest.h>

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

// The ids of "1,2,3", up to any "]".
std::vector<long long> IdsIn(std::string_view list) {
  list = list.substr(0, list.find(']'));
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

struct FakeSite {
  std::map<long long, std::vector<long long>> posts;
  std::set<long long> tags;
  std::set<long long> refused;   // posts it will not change
  bool keepsMergedTags = false;  // says it changed a post and did not
  bool editor = true;
  bool plugin = false;           // the site's Lumora plugin records merges
  std::vector<std::string> log;  // "record 100: 10,11" and "delete 10", in order
  std::size_t requests = 0;

  SiteAnswer Answer(const SiteRequest& request) {
    ++requests;
    if (request.route.empty()) {
      return {
          200,
          true,
          plugin ? R"({"namespaces":["wp/v2","lumora-tags/v1"]})" : R"({"namespaces":["wp/v2"]})",
          {},
          {}};
    }
    if (request.route == "lumora-tags/v1/merged") {
      log.push_back("record " + request.body);
      return {200, true, R"({"recorded":2})", {}, {}};
    }
    if (request.route == "wp/v2/users/me") {
      return {200,
              true,
              std::string("{\"id\":1,\"capabilities\":{\"manage_categories\":") +
                  (editor ? "true" : "false") + "}}",
              {},
              {}};
    }
    if (request.route == "wp/v2/posts") {
      const std::vector<long long> wanted = IdsIn(Param(request.query, "tags"));
      const std::vector<long long> excluded = IdsIn(Param(request.query, "exclude"));
      std::vector<std::string> found;
      for (const auto& [id, tagsOfPost] : posts) {
        const bool carries = std::any_of(wanted.begin(), wanted.end(), [&](long long tag) {
          return std::find(tagsOfPost.begin(), tagsOfPost.end(), tag) != tagsOfPost.end();
        });
        if (carries && std::find(excluded.begin(), excluded.end(), id) == excluded.end()) {
          found.push_back("{\"id\":" + std::to_string(id) + ",\"tags\":" + Json(tagsOfPost) + "}");
        }
      }
      std::string page;
      for (std::size_t i = 0; i < found.size() && i < 100; ++i) page += (i ? "," : "") + found[i];
      return {200, true, "[" + page + "]", std::to_string(found.size()),
              std::to_string((found.size() + 99) / 100)};
    }
    if (request.route.starts_with("wp/v2/posts/")) {
      const long long id = std::stoll(request.route.substr(12));
      if (refused.contains(id))
        return {403, true, R"({"code":"locked","message":"Locked."})", {}, {}};
      if (!keepsMergedTags) posts[id] = IdsIn(request.body.substr(request.body.find('[') + 1));
      return {200,
              true,
              "{\"id\":" + std::to_string(id) + ",\"tags\":" + Json(request.tags) + "}",
              {},
              {}};
    }
    if (request.route == "batch/v1") {
      std::string responses;
      for (std::size_t at = request.body.find("/wp/v2/tags/"); at != std::string::npos;
           at = request.body.find("/wp/v2/tags/", at + 1)) {
        const long long id = std::stoll(request.body.substr(at + 12));
        log.push_back("delete " + std::to_string(id));
        tags.erase(id);
        responses += (responses.empty() ? "" : ",") + std::string(R"({"status":200})");
      }
      return {207, true, "{\"responses\":[" + responses + "]}", {}, {}};
    }
    return {404, true, "{}", {}, {}};
  }
};

// Plays the merger against the site for at most `rounds` rounds.
void Play(TagMerger& merger, FakeSite& site, int rounds = 10'000) {
  for (int round = 0; !merger.Ended() && round < rounds; ++round) {
    std::vector<SiteAnswer> answers;
    bool failed = false;
    for (const SiteRequest& request : merger.Requests()) {
      // Once one fails, the front end starts no more of the round.
      if (failed) {
        answers.push_back({0, false, {}, {}, {}});
        continue;
      }
      answers.push_back(site.Answer(request));
      failed = std::find(request.fine.begin(), request.fine.end(), answers.back().status) ==
               request.fine.end();
    }
    merger.Take(answers, "reset");
  }
}

std::vector<TagGroup> OneGroup() {
  return {{{100, u"کتاب", "k", 0}, {{10, u"كتاب", "a", 0}, {11, u"کتـاب", "b", 0}}}};
}

FakeSite SiteOf(std::size_t posts) {
  FakeSite site;
  site.tags = {1, 10, 11, 100};
  for (std::size_t i = 1; i <= posts; ++i) {
    site.posts[static_cast<long long>(i)] =
        i % 3 == 0 ? std::vector<long long>{1, 11, 10} : std::vector<long long>{10, 1};
  }
  return site;
}

bool Whole(const FakeSite& site, bool merged) {
  for (const auto& [id, tags] : site.posts) {
    const std::vector<long long> done = {100, 1};
    const bool before =
        tags == std::vector<long long>{10, 1} || tags == std::vector<long long>{1, 11, 10};
    const bool after = tags == done || tags == std::vector<long long>{1, 100};
    if (merged ? !after : !(before || after)) return false;
  }
  return true;
}

TEST(TagMerger, MergesEveryPostThenDeletesTheMergedTags) {
  FakeSite site = SiteOf(250);
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::Done) << merger.message();
  EXPECT_TRUE(Whole(site, true));
  EXPECT_EQ(site.tags, (std::set<long long>{1, 100}));
  EXPECT_EQ(merger.tagsDeleted(), 2u);
  EXPECT_EQ(merger.posts().size(), 250u);
}

TEST(TagMerger, StoppedAnywhereLeavesEveryPostWholeAndASecondRunFinishes) {
  for (const int rounds : {1, 2, 5, 16, 37}) {  // the last before the deleting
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

TEST(TagMerger, ManyGroupsAreMergedSomeAtATimeEachPostUpdatedOnceASet) {
  std::vector<TagGroup> groups;
  FakeSite site;
  for (long long g = 0; g < 150; ++g) {
    groups.push_back({{1000 + g, u"k", "k", 1}, {{2000 + g, u"m", "m", 1}}});
    site.tags.insert({1000 + g, 2000 + g});
  }
  site.tags.insert(5);
  for (long long i = 0; i < 150; ++i) site.posts[i + 1] = {2000 + i, 5, 2000 + (i + 7) % 150};
  TagMerger merger(groups);
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::Done);
  for (long long i = 0; i < 150; ++i) {
    EXPECT_EQ(site.posts[i + 1], (std::vector<long long>{1000 + i, 5, 1000 + (i + 7) % 150}));
  }
  EXPECT_EQ(merger.tagsDeleted(), 150u);
  EXPECT_FALSE(site.tags.contains(2000));
  // The 14 posts whose merged tags fall in both sets (of 100 groups and of
  // 50) are updated twice; every other post once.
  EXPECT_EQ(merger.posts().size(), 150u + 14u);
}

TEST(TagMerger, APostTheSiteRefusesKeepsItsTagsAndTheirMergedTags) {
  FakeSite site = SiteOf(30);
  site.refused = {3, 7};  // 3 carries both merged tags, 7 the first only
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::Done);
  std::vector<long long> failed;
  for (const MergedPost& post : merger.posts()) {
    if (!post.done) failed.push_back(post.post);
  }
  EXPECT_EQ(failed, (std::vector<long long>{3, 7}));
  EXPECT_EQ(site.posts[3], (std::vector<long long>{1, 11, 10}));
  EXPECT_EQ(site.tags, (std::set<long long>{1, 10, 11, 100}));
  EXPECT_EQ(site.posts[4], (std::vector<long long>{100, 1}));
}

TEST(TagMerger, ASiteThatDoesNotKeepTheChangeEndsTheGroupWithoutLooping) {
  FakeSite site = SiteOf(20);
  site.keepsMergedTags = true;
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_TRUE(merger.Ended());
  EXPECT_LT(site.requests, 100u);
  EXPECT_EQ(site.tags, (std::set<long long>{1, 10, 11, 100}));  // no tag deleted
}

TEST(TagMerger, AUserWhoMayNotManageTagsChangesNothing) {
  FakeSite site = SiteOf(5);
  site.editor = false;
  TagMerger merger(OneGroup());
  Play(merger, site);
  EXPECT_EQ(merger.end(), TaggingEnd::CheckFailed);
  EXPECT_NE(merger.message().find("may not manage tags"), std::string::npos);
  EXPECT_EQ(site.requests, 2u);  // the user and the index, nothing more
}

TEST(TagMerger, TheSitesPluginRecordsAMergeBeforeItsTagsGo) {
  for (const bool plugin : {false, true}) {
    FakeSite site = SiteOf(3);
    site.plugin = plugin;
    TagMerger merger(OneGroup());
    Play(merger, site);
    EXPECT_EQ(merger.recorded(), plugin);
    const std::vector<std::string> deletes{"delete 10", "delete 11"};
    if (plugin) {
      EXPECT_EQ(site.log,
                (std::vector<std::string>{R"(record {"merges":[{"keep":100,"merged":[10,11]}]})",
                                          "delete 10", "delete 11"}));
    } else {
      EXPECT_EQ(site.log, deletes);
    }
  }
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

TEST(TagReader, ReadsEveryPageSeveralAtOnce) {
  TagReader reader;
  std::size_t rounds = 0, most = 0;
  while (!reader.Ended() && rounds++ < 10) {
    std::vector<SiteAnswer> answers;
    most = std::max(most, reader.Requests().size());
    for (const SiteRequest& request : reader.Requests()) {
      const std::size_t page = std::stoul(request.query.substr(request.query.rfind('=') + 1));
      const std::size_t from = (page - 1) * 100 + 1;
      answers.push_back(
          {200, true, TagPageBody(from, std::min<std::size_t>(100, 950 - from + 1)), "950", "10"});
    }
    reader.Take(answers);
  }
  EXPECT_EQ(reader.end(), TaggingEnd::Done);
  ASSERT_EQ(reader.tags().size(), 950u);
  EXPECT_EQ(reader.tags()[0].name, u"tag & 1");
  EXPECT_EQ(most, kPagesAtOnce);
  EXPECT_EQ(rounds, 4u);  // 1, then 2-5, 6-9, 10
}

TEST(TagReader, RefusesAnswersThatAreNotWordPresss) {
  const struct {
    const char* name;
    SiteAnswer answer;
  } kCases[] = {
      {"no count", {200, true, TagPageBody(1, 3), "", ""}},
      {"counts that disagree", {200, true, TagPageBody(1, 3), "3", "7"}},
      {"more than it counted", {200, true, TagPageBody(1, 5), "3", "1"}},
      {"a page of 101", {200, true, TagPageBody(1, 101), "1000", "10"}},
      {"an id that is a string",
       {200, true, R"([{"id":"1","name":"a","slug":"a","count":1}])", "1", "1"}},
      {"a negative count", {200, true, R"([{"id":1,"name":"a","slug":"a","count":-1}])", "1", "1"}},
  };
  for (const auto& each : kCases) {
    TagReader reader;
    reader.Take(std::vector<SiteAnswer>{each.answer});
    EXPECT_EQ(reader.end(), TaggingEnd::SiteFailed) << each.name;
    EXPECT_TRUE(reader.Ended()) << each.name;
  }
  // A billion pages of nothing end at the first.
  TagReader reader;
  reader.Take(std::vector<SiteAnswer>{{200, true, "[]", "100000000000", "1000000000"}});
  EXPECT_TRUE(reader.Ended());
}

}  // namespace
}  // namespace lumora
