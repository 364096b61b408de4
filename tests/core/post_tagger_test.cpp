// The tagger held to the table of how sites answer, and stopped or listing
// posts as a hostile or busy site would make it.
#include "core/post_tagger.h"

#include <gtest/gtest.h>

#include "core/keyword_file.h"
#include "core/same_tag.h"
#include "core/site_pages.h"
#include "core/texts.h"
#include "core/utf8.h"
#include "core/wordpress_slug.h"
#include "tagging_scenarios.h"

namespace lumora {
namespace {

using testing::Scenario;

std::vector<std::string> Utf8(const std::vector<std::u16string>& names) {
  std::vector<std::string> all;
  for (const std::u16string& name : names) all.push_back(EncodeUtf8(name));
  return all;
}

// Plays a row against the tagger until it ends (or, for a tagger that
// never ends, a bound far past any row).
// Once an answer does not let the round go on, the rest are not sent, as a
// front end carries them.
TaggingOutcome Play(Scenario& scenario, WordPressTagging& tagging) {
  PostTagger tagger(tagging, 1);
  for (int round = 0; !tagger.Ended() && round < 100; ++round) {
    std::vector<SiteAnswer> answers;
    bool stopped = false;
    for (const SiteRequest& request : tagger.Requests()) {
      if (stopped) {
        answers.push_back({0, false, {}, {}, {}});
        continue;
      }
      answers.push_back(scenario.Answer(request.step, request.body).value_or(SiteAnswer{}));
      stopped = !GoesOn(request, answers.back().status, answers.back().body);
    }
    tagger.Take(answers, "the connection was reset");
  }
  EXPECT_TRUE(tagger.Ended()) << scenario.name();
  return tagger.Outcome();
}

class TaggingScenarios : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TaggingScenarios, EndAsTheRowSays) {
  Scenario scenario(GetParam());
  const std::string why = scenario.name();
  const KeywordFileRead read = ReadKeywordFile(scenario.Keywords());
  ASSERT_TRUE(read.list);
  TagRequest request;
  request.catalogue = &read.list->catalogue();
  request.rows = {0};
  WordPressTagging tagging(request, scenario.Policy());
  tagging.facts().batches = true;
  const TaggingOutcome outcome = Play(scenario, tagging);
  const rapidjson::Value& row = scenario.row();
  EXPECT_EQ(EndName(outcome.end), row["end"].GetString()) << why << ": " << outcome.message;
  if (row.HasMember("says")) {
    EXPECT_NE(outcome.message.find(row["says"].GetString()), std::string::npos)
        << why << ": " << outcome.message;
  }
  scenario.ExpectSent();
  if (row.HasMember("names")) {
    EXPECT_EQ(Utf8(outcome.names), Scenario::Strings(row["names"])) << why;
  }
  for (const auto& [list, name] : {std::pair{&outcome.madeOnNoPost, "madeOnNoPost"},
                                   std::pair{&outcome.maybeMade, "maybeMade"}}) {
    if (row.HasMember(name)) {
      EXPECT_EQ(Utf8(*list), Scenario::Strings(row[name])) << why;
    }
    const std::string count = std::string(name) + "Count";
    if (row.HasMember(count.c_str())) {
      EXPECT_EQ(list->size(), row[count.c_str()].GetUint()) << why;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TaggingScenarios,
                         ::testing::Range<std::size_t>(0, testing::ScenarioCount()),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : Scenario(info.param).name()) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Stopped before a tag is made, the post is left at once; stopped while
// its tags are being made, it is finished, so that no tag is left on no
// post.
TEST(Tagger, StopsBeforeMakingOrFinishesThePost) {
  const KeywordFileRead read = ReadKeywordFile("category,keyword\nsport,news\n");
  ASSERT_TRUE(read.list);
  TagRequest request;
  request.catalogue = &read.list->catalogue();
  request.rows = {0};
  for (const bool making : {false, true}) {
    WordPressTagging tagging(request, {});
    tagging.facts().batches = true;
    PostTagger tagger(tagging, 1);
    tagger.Take(
        std::vector<SiteAnswer>{{200, true, R"({"title":{"raw":"AnyDesk"},"tags":[]})", {}, {}}});
    ASSERT_EQ(tagger.Requests().front().step, SiteStep::LookUpTags);
    if (!making) tagger.Stop();
    tagger.Take(std::vector<SiteAnswer>{{200, true, "[]", {}, {}}});
    if (!making) {
      EXPECT_EQ(tagger.Outcome().end, TaggingEnd::Stopped);
      continue;
    }
    ASSERT_EQ(tagger.Requests().front().step, SiteStep::MakeTags);
    tagger.Stop();
    EXPECT_FALSE(tagger.Ended());
  }
}

// A tag the site has in another spelling (Arabic kaf for Persian) is put on
// and not made: without the site's plugin found by the slug of a spelling
// people commonly type, with it looked up by key; an answer naming a key not
// asked for is refused, and a slug whose tag is not the same tag is passed
// over.
TEST(Tagger, PutsOnATagTheSiteHasInAnotherSpelling) {
  const KeywordFileRead read =
      ReadKeywordFile("category,keyword\nsport,{title} کتاب\nsport,news {title}\n");
  ASSERT_TRUE(read.list);
  TagRequest request;
  request.catalogue = &read.list->catalogue();
  request.rows = {0};
  const std::u16string theirs = u"t كتاب";
  const std::string arabic = SlugOf(theirs).text;
  const std::string found =
      R"([{"id":77,"name":"t كتاب","count":3},{"id":76,"name":"t ك\u0640تاب","count":1}])";
  const struct {
    const char* how;
    bool lookup;
    std::string bySlug;  // the lookup by slug
    std::string answer;  // to the lookup by key
    TaggingEnd end;
    std::size_t other;
  } kCases[] = {
      {"by a common spelling's slug", false,
       R"([{"id":77,"slug":")" + arabic + R"(","name":"t كتاب","count":3}])", "", TaggingEnd::Done,
       1},
      {"a slug whose tag is another", false,
       R"([{"id":77,"slug":")" + arabic + R"(","name":"something else","count":3}])", "",
       TaggingEnd::Done, 0},
      {"looked up by the plugin", true, "[]", found, TaggingEnd::Done, 1},
      {"an answer that is not tags", true, "[]", R"([{"id":"77","name":"t كتاب","count":3}])",
       TaggingEnd::SiteFailed, 0},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.how);
    WordPressTagging tagging(request, {});
    tagging.facts().batches = true;
    tagging.facts().keyLookup = each.lookup;
    PostTagger tagger(tagging, 1);
    std::vector<std::string> made;
    std::vector<long long> updated;
    for (int round = 0; !tagger.Ended() && round < 10; ++round) {
      std::vector<SiteAnswer> answers;
      for (const SiteRequest& asked : tagger.Requests()) {
        switch (asked.step) {
          case SiteStep::ReadPost:
          case SiteStep::ReReadPost:
            answers.push_back({200, true, R"({"title":{"raw":"t"},"tags":[]})", {}, {}});
            break;
          case SiteStep::LookUpTags:
            // Without the plugin, the Arabic spelling's slug is asked for too.
            EXPECT_EQ(asked.body.find(arabic) != std::string::npos, !each.lookup);
            answers.push_back({200, true, each.bySlug, "1", "1"});
            break;
          case SiteStep::LookUpSpellings:
            EXPECT_NE(asked.body.find("t کتاب"), std::string::npos);
            answers.push_back({200, true, each.answer, {}, {}});
            break;
          case SiteStep::MakeTags: {
            made.push_back(asked.body);
            const std::size_t count = made.back().find("کتاب") == std::string::npos ? 1 : 2;
            answers.push_back({207,
                               true,
                               count == 1 ? R"({"responses":[{"status":201,"body":{"id":90}}]})"
                                          : R"({"responses":[{"status":201,"body":{"id":91}},)"
                                            R"({"status":201,"body":{"id":90}}]})",
                               {},
                               {}});
            break;
          }
          case SiteStep::UpdatePost:
            updated = asked.tags;
            answers.push_back(
                {200,
                 true,
                 "{\"tags\":" +
                     std::string(updated.size() == 2 && updated[0] == 77 ? "[77,90]" : "[91,90]") +
                     "}",
                 {},
                 {}});
            break;
          default:
            answers.push_back({404, true, "{}", {}, {}});
        }
      }
      tagger.Take(answers);
    }
    EXPECT_EQ(tagger.Outcome().end, each.end) << tagger.Outcome().message;
    if (each.end != TaggingEnd::Done) continue;
    EXPECT_EQ(tagger.Outcome().otherSpelling, each.other);
    ASSERT_EQ(made.size(), 1u);
    if (each.other == 0) continue;
    EXPECT_EQ(made[0].find("کتاب"), std::string::npos);  // "news t" alone
    EXPECT_EQ(updated, (std::vector<long long>{77, 90}));
    EXPECT_EQ(tagger.Outcome().names[0], theirs);
  }
}

// The spellings people commonly type of a name, for a site without the
// plugin: each is the same tag, at most 24, none the name itself.
TEST(Tagger, CommonSpellingsAreTheSameTag) {
  for (const std::u16string_view name :
       {u"ویندوز ۱۰ کامل", u"می\u200Cخواهم كتاب 7", u"Lumora", u"یک\u200Cدو\u200Cسه ۱۲۳ ک ی"}) {
    const std::vector<std::u16string> spellings = CommonSpellings(name);
    EXPECT_LE(spellings.size(), 24u);
    for (const std::u16string& spelling : spellings) {
      EXPECT_NE(spelling, name);
      EXPECT_EQ(SameTagKey(spelling), SameTagKey(name)) << EncodeUtf8(spelling);
    }
  }
  EXPECT_TRUE(CommonSpellings(u"Lumora").empty());
  const std::vector<std::u16string> arabic = CommonSpellings(u"کتاب ۱۰");
  EXPECT_NE(std::find(arabic.begin(), arabic.end(), u"كتاب 10"), arabic.end());
  EXPECT_NE(std::find(arabic.begin(), arabic.end(), u"كتاب ١٠"), arabic.end());
}

// Every sentence the core says of a site is worded in English and in
// Persian with the same numbers and texts; the Persian with Persian digits,
// and what the site said kept as it said it, isolated.
TEST(SiteSentences, AreWordedInEnglishAndInPersian) {
  const auto placeholders = [](std::u16string_view wording) {
    std::u16string found;
    for (std::size_t i = 0; i + 1 < wording.size(); ++i) {
      if (wording[i] == u'%') found += wording[i + 1];
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  for (std::size_t i = 0; i < static_cast<std::size_t>(SiteWords::kCount); ++i) {
    const FaultWording wording = SiteWording(static_cast<SiteWords>(i));
    SCOPED_TRACE(EncodeUtf8(wording.english));
    EXPECT_FALSE(wording.english.empty());
    EXPECT_EQ(placeholders(wording.english), placeholders(wording.persian));
    for (std::size_t at = 0; at < wording.persian.size(); ++at) {
      const char16_t unit = wording.persian[at];
      const bool placeholder = at > 0 && wording.persian[at - 1] == u'%';
      EXPECT_TRUE(unit < u'0' || unit > u'9' || placeholder) << "an ASCII digit";
    }
  }
  const SiteSentence said =
      SiteSentence(SiteWords::kPostNotGiven, {"HTTP 403 rest_forbidden_context: Sorry"})
          .Then(SiteWords::kMadeOnNoPost, {"'کتاب'"})
          .Then(SiteWords::kDone, {}, {24, 3});
  EXPECT_EQ(said.English(),
            "the site would not give it (HTTP 403 rest_forbidden_context: Sorry); the user must be "
            "able to edit it; tags made that are on no post: 'کتاب'; 24 tags, 3 added");
  EXPECT_EQ(said.Persian(),
            u"سایت آن را نداد (\u2068HTTP 403 rest_forbidden_context: Sorry\u2069)؛ کاربر باید "
            u"بتواند آن را ویرایش کند؛ تگ‌هایی که ساخته شدند و روی هیچ نوشته‌ای "
            u"نیستند: "
            u"\u2068'کتاب'\u2069؛ ۲۴ تگ، ۳ افزوده");
  // A site's words cannot turn the sentence around or move the cursor.
  EXPECT_EQ(SiteSentence(SiteWords::kGiven, {"a\u202Eb\x1B[2J"}).Persian(),
            u"\u2068a\\u202eb\\x1b[2J\u2069");
}

// A page of posts: its count of posts (X-WP-Total), its pages and what it
// holds.
struct ListedPage {
  std::string total, pages, body;
};
struct ListingCase {
  const char* why;
  std::vector<ListedPage> pages;  // the last one again past the end
  TaggingEnd end;
  std::size_t posts;  // listed, all without tags
  std::size_t asked;  // pages asked for
};

// Listing ends at the site's count of posts, at an empty page whatever the
// site says is left, at a page that brings nothing new, and at the first
// answer that is not WordPress's.
TEST(PublishedPosts, EndByTheCountOfPostsOrAtAnEmptyPage) {
  const std::string full = [] {
    std::string list;
    for (int id = 1; id <= 100; ++id)
      list += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + ",\"tags\":[]}";
    return "[" + list + "]";
  }();
  const ListingCase cases[] = {
      {"one page",
       {{"2", "1", R"([{"id":1,"tags":[]},{"id":2,"tags":[3]}])"}},
       TaggingEnd::Done,
       1,
       1},
      {"a short page is not the last: posts the user may not edit are left out",
       {{"250", "3", R"([{"id":1,"tags":[]}])"},
        {"250", "3", R"([{"id":2,"tags":[]}])"},
        {"250", "3", R"([{"id":3,"tags":[]}])"}},
       TaggingEnd::Done,
       3,
       3},
      {"a billion pages, each empty",
       {{"100000000000", "1000000000", "[]"}},
       TaggingEnd::Done,
       0,
       1},
      {"a billion pages, each full, but only three by its count",
       {{"300", "1000000000", full}},
       TaggingEnd::SiteFailed,
       0,
       1},
      {"no count", {{"", "", "[]"}}, TaggingEnd::SiteFailed, 0, 1},
      {"the same posts again: nothing new ends it",
       {{"150", "2", full}, {"150", "2", full}},
       TaggingEnd::Done,
       100,
       2},
      {"a list answered with an object",
       {{"1", "1", R"({"id":1,"tags":[]})"}},
       TaggingEnd::SiteFailed,
       0,
       1},
  };
  for (const ListingCase& c : cases) {
    PageReader lister = PublishedPosts();
    std::size_t asked = 0;
    while (!lister.Ended() && asked < 1000) {
      const ListedPage& page = c.pages[std::min(asked, c.pages.size() - 1)];
      ++asked;
      lister.Take(std::vector<SiteAnswer>{{200, true, page.body, page.total, page.pages}});
    }
    EXPECT_EQ(lister.end(), c.end) << c.why << ": " << lister.message();
    if (c.end == TaggingEnd::Done) {
      EXPECT_EQ(PostsToTag(lister, true).size(), c.posts) << c.why;
    }
    EXPECT_EQ(asked, c.asked) << c.why;
  }
}

}  // namespace
}  // namespace lumora
