// Publishing against a WordPress that answers as a hostile or broken site
// would: each case a fault in front of the fake site's answers, and what
// must follow (the exit status, the message, and what the site holds).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "cli/address.h"
#include "cli/tool.h"
#include "fake_wordpress.h"
#include "tagging_scenarios.h"

namespace lumora::cli {
namespace {

using testing::FakeWordPress;

struct NoInput : Input {
  bool ReadLine(std::string&) override { return false; }
};
struct StringOutput : Output {
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

// Forwards to the test's fake, which outlives the run.
struct Borrowed final : Http {
  Http& http;
  explicit Borrowed(Http& to) : http(to) {}
  HttpResponse Send(const HttpRequest& request) override { return http.Send(request); }
};

struct Outcome {
  int status;
  std::string out, err;
};

void SetPassword() {
#ifdef _WIN32
  _putenv_s("LUMORA_WP_PASSWORD", "abcd efgh ijkl");
#else
  setenv("LUMORA_WP_PASSWORD", "abcd efgh ijkl", 1);
#endif
}

// Publishes; `stopAfter` asks to stop (as Ctrl+C does) once that many posts
// were updated.
Outcome Publish(FakeWordPress& site, std::vector<std::string> args,
                std::optional<int> stopAfter = std::nullopt) {
  SetPassword();
  args.insert(args.begin(), {"--wordpress=" + site.home, "--user=admin"});
  NoInput in;
  StringOutput out, err;
  const auto updated = [&] { return static_cast<int>(site.Count("POST", "wp/v2/posts/")); };
  const int status = RunTool(
      args, in, out, err, [&] { return std::make_unique<Borrowed>(site); },
      [&] { return [&] { return stopAfter && updated() >= *stopAfter; }; });
  return {status, out.text, err.text};
}

// A site with posts 1 to 5, each with two tags of its own (ids 1 and 2).
FakeWordPress Site() {
  FakeWordPress site;
  const long long a = site.AddTag("old tag"), b = site.AddTag("برچسب قدیمی");
  for (long long id = 1; id <= 5; ++id) {
    site.posts[id] = {"AnyDesk 8.0." + std::to_string(id), {a, b}};
  }
  return site;
}

std::optional<HttpResponse> Answer(long status, std::string body) {
  return HttpResponse{status, std::move(body), {}};
}

// Answers `body` to requests of `method` whose address holds `part`.
FakeWordPress::Fault On(std::string method, std::string part, long status, std::string body) {
  return [=](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (request.method != method || request.url.find(part) == std::string::npos) return {};
    return Answer(status, body);
  };
}

// Answers a batch with `each` for every request it holds.
FakeWordPress::Fault OnBatch(std::string each) {
  return [=](const HttpRequest& request) -> std::optional<HttpResponse> {
    if (request.url.find("batch/v1") == std::string::npos) return {};
    std::string responses;
    for (std::size_t at = request.body.find("\"method\""); at != std::string::npos;
         at = request.body.find("\"method\"", at + 1)) {
      responses += (responses.empty() ? "" : ",") + each;
    }
    return Answer(207, "{\"responses\":[" + responses + "]}");
  };
}

struct Fault {
  const char* name;
  FakeWordPress::Fault fault;
  std::vector<std::string> args;
  int status;
  std::string says;      // part of standard error
  bool updated = false;  // an update was sent (its answer is what is wrong)
};
void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }

class SiteFaults : public ::testing::TestWithParam<Fault> {};

// Whatever the site answers wrongly, the post keeps its own tags, nothing is
// reported as done, and the message says what failed.
TEST_P(SiteFaults, LeaveThePostAsItWas) {
  const Fault& c = GetParam();
  FakeWordPress site = Site();
  site.fault = c.fault;
  const std::vector<long long> before = site.posts[1].tags;
  std::vector<std::string> args = c.args;
  args.insert(args.end(), {"--post=1", "--category=1"});
  const Outcome run = Publish(site, args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("added"), std::string::npos) << run.out;
  if (!c.updated) {
    EXPECT_EQ(site.Count("POST", "wp/v2/posts/"), 0u) << "an update was sent";
    EXPECT_EQ(site.posts[1].tags, before);
  }
}

constexpr char kBig[] = "18446744073709551615";

INSTANTIATE_TEST_SUITE_P(
    Answers, SiteFaults,
    ::testing::Values(
        Fault{"TagIdsAsStrings",
              On("GET", "posts/1", 200, R"({"id":1,"title":{"raw":"t"},"tags":["5","6"]})"),
              {},
              kExitSite,
              "not a post's"},
        Fault{"TagIdsNegativeFractionHugeNullTrue",
              On("GET", "posts/1", 200,
                 std::string(R"({"id":1,"title":{"raw":"t"},"tags":[-5,1.5,)") + kBig +
                     ",null,true]}"),
              {},
              kExitSite,
              "not a post's"},
        Fault{"TagIdZero",
              On("GET", "posts/1", 200, R"({"id":1,"title":{"raw":"t"},"tags":[0]})"),
              {},
              kExitSite,
              "not a post's"},
        Fault{"TitleNotAString",
              On("GET", "posts/1", 200, R"({"id":1,"title":{"raw":7},"tags":[]})"),
              {},
              kExitSite,
              "not a post's"},
        Fault{"PostNotJson", On("GET", "posts/1", 200, "<html>oops"), {}, kExitSite, "not JSON"},
        Fault{"PostDeeplyNested",
              On("GET", "posts/1", 200, std::string(100000, '[')),
              {},
              kExitSite,
              "not JSON"},
        Fault{"PostNotUtf8",
              On("GET", "posts/1", 200, "{\"title\":{\"raw\":\"\xC3\x28\"},\"tags\":[]}"),
              {},
              kExitSite,
              "not JSON"},
        Fault{"LookupNegativeId",
              On("POST", "wp/v2/tags?_method=GET", 200, R"([{"id":-7,"slug":"x"}])"),
              {},
              kExitSite,
              "looking tags up is not what WordPress gives"},
        Fault{"LookupHugeId",
              On("POST", "wp/v2/tags?_method=GET", 200,
                 std::string(R"([{"id":)") + kBig + R"(,"slug":"x"}])"),
              {},
              kExitSite,
              "looking tags up is not what WordPress gives"},
        Fault{"LookupAnObject",
              On("POST", "wp/v2/tags?_method=GET", 200, R"({"id":7,"slug":"x"})"),
              {},
              kExitSite,
              "looking tags up is not what WordPress gives"},
        // The site took no slugs, and answers with tags not asked for.
        Fault{"LookupIgnoresTheSlugs",
              On("POST", "wp/v2/tags?_method=GET", 200, R"([{"id":7,"slug":"not-asked"}])"),
              {},
              kExitSite,
              "looking tags up is not what WordPress gives"},
        Fault{"LookupSlugNotString",
              On("POST", "wp/v2/tags?_method=GET", 200, R"([{"id":7,"slug":7}])"),
              {},
              kExitSite,
              "looking tags up is not what WordPress gives"},
        Fault{"BatchIdAsString",
              OnBatch(R"({"status":201,"body":{"id":"7"}})"),
              {},
              kExitSite,
              "making tags is not what WordPress gives"},
        Fault{"BatchTooFewAnswers",
              On("POST", "batch/v1", 207, R"({"responses":[]})"),
              {},
              kExitSite,
              "making tags is not what WordPress gives"},
        Fault{"BatchTermExistsWithoutId",
              OnBatch(R"({"status":400,"body":{"code":"term_exists","data":{"term_id":-1}}})"),
              {},
              kExitSite,
              "making tags is not what WordPress gives"},
        Fault{"BatchRefused",
              OnBatch(R"({"status":500,"body":{"code":"db_insert_error"}})"),
              {},
              kExitSite,
              "db_insert_error"},
        // The user may tag posts but not make tags, and the site has none
        // of these: a failed check, not a failed site.
        Fault{"BatchMayNotMakeTags",
              OnBatch(R"({"status":403,"body":{"code":"rest_cannot_create"}})"),
              {},
              kExitCheckFailed,
              "24 of 24 tags could not be made"},
        Fault{"UpdateAnswerNotJson",
              On("POST", "posts/1", 200, "<html>oops"),
              {},
              kExitSite,
              "does not show the tags sent",
              true},
        Fault{"UpdateAnswerOtherTags",
              On("POST", "posts/1", 200, R"({"id":1,"tags":[1,2]})"),
              {},
              kExitSite,
              "does not show the tags sent",
              true},
        Fault{"UpdateRefused",
              On("POST", "posts/1", 403, R"({"code":"rest_cannot_edit","message":"no"})"),
              {},
              kExitSite,
              "rest_cannot_edit",
              true},
        // Site messages reach a terminal with their controls escaped.
        Fault{"MessageWithBidiControls",
              On("GET", "posts/1", 404,
                 "{\"code\":\"x\",\"message\":\"\xE2\x80\xAEgnp.exe \xE2\x81\xA6\\u001b[2J\"}"),
              {},
              kExitSite,
              "\\u202egnp.exe \\u2066\\x1b[2J"},
        Fault{"AnswerTooLarge",
              [](const HttpRequest& request) -> std::optional<HttpResponse> {
                if (request.url.find("posts/1") == std::string::npos) return {};
                throw HttpFailure{HttpFailure::Kind::TooLarge, "more than 8388608 bytes"};
              },
              {},
              kExitSite,
              "larger than any WordPress gives"},
        // No tag fits WordPress: nothing to publish is a failed check, and
        // --replace must not take the post's own tags off.
        Fault{"NoTagFits",
              On("GET", "posts/1", 200,
                 R"({"id":1,"title":{"raw":")" + std::string(250, 'a') + R"("},"tags":[1,2]})"),
              {},
              kExitCheckFailed,
              "no tag is left for WordPress"},
        Fault{"NoTagFitsReplacing",
              On("GET", "posts/1", 200,
                 R"({"id":1,"title":{"raw":")" + std::string(250, 'a') + R"("},"tags":[1,2]})"),
              {"--replace"},
              kExitCheckFailed,
              "the post is left as it was"}),
    [](const auto& info) { return std::string(info.param.name); });

// A site that answers as a row of the scenario table says, behind the
// home page that names its REST root.
class ScriptedSite final : public Http {
 public:
  explicit ScriptedSite(testing::Scenario& scenario) : scenario_(scenario) {}
  const std::string home = "http://127.0.0.1:8080/";

  HttpResponse Send(const HttpRequest& request) override {
    const std::string root = home + "wp-json/";
    if (request.url == home)
      return {200, "", {{"link", "<" + root + ">; rel=\"https://api.w.org/\""}}};
    const std::string route = request.url.substr(root.size());
    const std::string path = route.substr(0, route.find('?'));
    // The run's one reading of the site's tags, which the table's sites
    // have none of: no other spelling to find.
    if (path.empty()) return {200, R"({"namespaces":["wp/v2"]})", {}};
    if (path == "wp/v2/tags" && request.method == "GET") {
      return {200, "[]", {{"x-wp-total", "0"}, {"x-wp-totalpages", "0"}}};
    }
    SiteStep step = SiteStep::UpdatePost;
    if (path == "batch/v1") {
      step = request.body.find(R"("requests":[])") != std::string::npos ? SiteStep::ProbeBatches
                                                                        : SiteStep::MakeTags;
    } else if (path == "wp/v2/tags") {
      step = SiteStep::LookUpTags;
    } else if (request.method == "GET") {
      step = reads_++ == 0 ? SiteStep::ReadPost : SiteStep::ReReadPost;
    }
    const std::optional<SiteAnswer> answer = scenario_.Answer(step, request.body);
    if (!answer) throw HttpFailure{HttpFailure::Kind::Connect, "the connection was reset"};
    HttpResponse response{answer->status, answer->body, {}};
    if (!answer->total.empty()) response.headers.emplace_back("x-wp-total", answer->total);
    if (!answer->totalPages.empty()) {
      response.headers.emplace_back("x-wp-totalpages", answer->totalPages);
    }
    return response;
  }

 private:
  testing::Scenario& scenario_;
  int reads_ = 0;
};

class PublishingScenarios : public ::testing::TestWithParam<std::size_t> {};

// lumora-tags carries the tagger: every row of the table ends as it does
// for the tagger itself, with its exit status and its words.
TEST_P(PublishingScenarios, EndAsTheRowSays) {
  testing::Scenario scenario(GetParam());
  const std::string why = scenario.name();
  // A file of its own: the rows run side by side.
  const std::string keywords =
      ::testing::TempDir() + "scenario-keywords-" + std::to_string(GetParam()) + ".csv";
  std::ofstream(keywords, std::ios::binary) << scenario.Keywords();
  std::vector<std::string> args{"--post=1", "--keywords=" + keywords, "--category=sport"};
  const TaggingPolicy policy = scenario.Policy();
  if (policy.replace) args.emplace_back("--replace");
  if (policy.existingOnly) args.emplace_back("--existing-only");
  if (policy.maxTags) args.push_back("--max-tags=" + std::to_string(*policy.maxTags));
  SetPassword();
  args.insert(args.begin(), {"--wordpress=http://127.0.0.1:8080/", "--user=admin"});
  NoInput in;
  StringOutput out, err;
  ScriptedSite site(scenario);
  const int status = RunTool(
      args, in, out, err, [&] { return std::make_unique<Borrowed>(site); },
      [] { return [] { return false; }; });
  const rapidjson::Value& row = scenario.row();
  const std::string end = row["end"].GetString();
  const int expected = end == "done"           ? kExitOk
                       : end == "check-failed" ? kExitCheckFailed
                                               : kExitSite;
  EXPECT_EQ(status, expected) << why << "\n" << err.text;
  const std::string said = out.text + err.text;
  if (row.HasMember("says")) {
    EXPECT_NE(said.find(row["says"].GetString()), std::string::npos) << why << "\n" << said;
  }
  for (const char* list : {"madeOnNoPost", "maybeMade"}) {
    if (!row.HasMember(list)) continue;
    for (const std::string& name : testing::Scenario::Strings(row[list])) {
      EXPECT_NE(err.text.find("'" + name + "'"), std::string::npos) << why << "\n" << err.text;
    }
  }
  scenario.ExpectSent();
  std::remove(keywords.c_str());
}

INSTANTIATE_TEST_SUITE_P(Table, PublishingScenarios,
                         ::testing::Range<std::size_t>(0, testing::ScenarioCount()),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : testing::Scenario(info.param).name()) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// The REST root the home page names is taken only on the site's own scheme,
// host and port; nothing authenticated goes anywhere else.
TEST(Discovery, TakesTheRootOnlyFromTheSitesOwnOrigin) {
  struct Case {
    std::string link;
    bool taken;
  };
  const std::vector<Case> cases = {
      {R"(<http://127.0.0.1:8080/wp-json/>; rel="https://api.w.org/")", true},
      {R"(<http://127.0.0.1:8080/?p=2>; rel=shortlink, <http://127.0.0.1:8080/wp-json/>; rel="https://api.w.org/")",
       true},
      {R"(<http://127.0.0.1:8080/?p=2>; REL="shortlink", <http://127.0.0.1:8080/wp-json/>; title="a, <b>; c"; rel="alternate https://api.w.org/")",
       true},
      {R"(</wp-json/>; rel="https://api.w.org/")", true},
      {R"(<http://127.0.0.1:9090/wp-json/>; rel="https://api.w.org/")", false},
      {R"(<https://127.0.0.1:8080/wp-json/>; rel="https://api.w.org/")", false},
      {R"(<http://localhost:8080/wp-json/>; rel="https://api.w.org/")", false},
      {R"(<http://a:b@127.0.0.1:8080/wp-json/>; rel="https://api.w.org/")", false},
      {R"(<http://127.0.0.1:8080/wp-json/>; rel="https://api.w.org/x")", false},
  };
  for (const Case& c : cases) {
    FakeWordPress site = Site();
    site.links = {c.link};
    const Outcome run = Publish(site, {"--post=1", "--category=1"});
    EXPECT_EQ(run.status, c.taken ? kExitOk : kExitSite) << c.link << "\n" << run.err;
    for (const HttpRequest& request : site.requests) {
      if (!c.taken) {
        EXPECT_TRUE(request.headers.empty()) << c.link << ": " << request.url;
      }
      EXPECT_TRUE(request.url.starts_with("http://127.0.0.1:8080/")) << request.url;
    }
  }
}

TEST(Links, ReadAsRfc8288WritesThem) {
  const Address base = *ParseAddress("https://example.com/blog/index.php?x=1");
  struct Case {
    std::vector<std::string> values;
    std::string rel;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {{"<https://example.com/a>; rel=\"next\""}, "next", "https://example.com/a"},
      {{"<https://example.com/a>; rel=\"NEXT\""}, "next", "https://example.com/a"},
      {{"<https://example.com/a>;rel=next;rel=prev"}, "prev", std::nullopt},  // only the first rel
      {{"<https://example.com/a>; rel=\"https://API.w.org/\""}, "https://api.w.org/", std::nullopt},
      {{"<https://example.com/a>; title=\"x\\\"; rel=next\""}, "next", std::nullopt},
      {{"<https://example.com/a>; rel=prev", "<https://example.com/b>; rel=next"},
       "next",
       "https://example.com/b"},
      {{"<//other.org/x>; rel=next"}, "next", "https://other.org/x"},
      {{"<x/y>; rel=next"}, "next", "https://example.com:443/blog/x/y"},
      {{"<https://example.com/a>; rel=next garbage, <https://example.com/b>; rel=next"},
       "next",
       std::nullopt},
      {{"<https://example.com/a; rel=next"}, "next", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindLink(c.values, c.rel, base), c.found) << c.values.front();
  }
}

TEST(Addresses, SplitAsRfc3986SplitsThem) {
  struct Case {
    const char* text;
    bool valid;
    const char* host;
    int port;
    bool userInfo;
  };
  const Case cases[] = {
      {"https://Example.COM", true, "example.com", 443, false},
      {"http://127.0.0.1:8080/wp/", true, "127.0.0.1", 8080, false},
      {"http://[::1]:81", true, "::1", 81, false},
      {"http://a:b@127.0.0.1/", true, "127.0.0.1", 80, true},
      {"http://127.0.0.1\\@evil.com/", false, "", 0, false},
      {"http://127.0.0.1:0/", false, "", 0, false},
      {"http://127.0.0.1:65536/", false, "", 0, false},
      {"ftp://example.com/", false, "", 0, false},
      {"http:///path", false, "", 0, false},
  };
  for (const Case& c : cases) {
    const std::optional<Address> address = ParseAddress(c.text);
    ASSERT_EQ(address.has_value(), c.valid) << c.text;
    if (!address) continue;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
    EXPECT_EQ(address->userInfo, c.userInfo) << c.text;
  }
  EXPECT_TRUE(IsLoopback("127.0.0.2"));
  EXPECT_FALSE(IsLoopback("127.0.0.1.example.com"));
  EXPECT_FALSE(IsLoopback("128.0.0.1"));
}

// A failure in the middle: every post not done is named in the last line.
TEST(ManyPosts, TheLastLineNamesEveryPostNotDone) {
  struct Case {
    const char* name;
    FakeWordPress::Fault fault;
    int status;
    std::string lastLine;
    std::vector<long long> done;
  };
  const std::vector<Case> cases = {
      // The site refuses the user: nothing more can be done.
      {"Refused",
       On("GET", "posts/3", 401, R"({"code":"rest_not_logged_in"})"),
       kExitSite,
       "3 of 5 posts failed: 3,4,5",
       {1, 2}},
      {"Hanging",
       [](const HttpRequest& request) -> std::optional<HttpResponse> {
         if (request.url.find("posts/3") == std::string::npos) return {};
         throw HttpFailure{HttpFailure::Kind::Timeout, "Timeout was reached"};
       },
       kExitSite,
       "3 of 5 posts failed: 3,4,5",
       {1, 2}},
      // One post missing: the others go on.
      {"Missing",
       On("GET", "posts/3", 404, R"({"code":"rest_post_invalid_id"})"),
       kExitSite,
       "1 of 5 posts failed: 3",
       {1, 2, 4, 5}},
      {"NoWordPress",
       [](const HttpRequest& request) -> std::optional<HttpResponse> {
         if (request.url != "http://127.0.0.1:8080/") return {};
         return Answer(200, "<html>");
       },
       kExitSite,
       "5 of 5 posts failed: 1,2,3,4,5",
       {}},
  };
  for (const Case& c : cases) {
    FakeWordPress site = Site();
    site.fault = c.fault;
    // Repeats are published once.
    const Outcome run = Publish(site, {"--post=1,2,3,1,4,5", "--category=1"});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_TRUE(run.err.ends_with("lumora-tags: " + c.lastLine + "\n")) << c.name << "\n"
                                                                        << run.err;
    for (long long post = 1; post <= 5; ++post) {
      const bool done = std::find(c.done.begin(), c.done.end(), post) != c.done.end();
      EXPECT_EQ(site.posts[post].tags.size() > 2, done) << c.name << " post " << post;
      EXPECT_EQ(site.Count("POST", "posts/" + std::to_string(post)), done ? 1u : 0u) << c.name;
    }
  }
}

TEST(Publishing, AddsOnceAndFindsTagsTheSiteHasUnderAnotherSlug) {
  FakeWordPress site = Site();
  // The site holds one of the tags already, and answers making it with
  // term_exists.
  const long long existing = site.AddTag("دانلود AnyDesk 8.0.1", "made-by-hand");
  Outcome run = Publish(site, {"--post=1", "--category=1"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(std::find(site.posts[1].tags.begin(), site.posts[1].tags.end(), existing),
            site.posts[1].tags.end());
  EXPECT_EQ(site.posts[1].tags[0], 100);  // the post's own tags first
  run = Publish(site, {"--post=1", "--category=1"});
  EXPECT_NE(run.out.find("already there"), std::string::npos) << run.out;
  EXPECT_EQ(site.Count("POST", "posts/1"), 1u);
}

// Every row gives a post some 300 tags: all looked up in one request, with
// the spellings people commonly type of each (the site has no Lumora
// plugin; a page of 100 found; new tags, none) and made 25 to a request;
// published again, found on their pages, none made.
TEST(Publishing, LooksUpInOneRequestAndMakesTwentyFiveARequest) {
  FakeWordPress site = Site();
  Outcome run = Publish(site, {"--post=1", "--all"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::size_t tags = site.posts[1].tags.size() - 2;
  ASSERT_GT(tags, 200u);
  const auto lookups = [&] {
    std::vector<std::size_t> asked;
    for (const HttpRequest& request : site.requests) {
      if (request.url.find("wp/v2/tags?_method=GET") == std::string::npos) continue;
      rapidjson::Document body;
      body.Parse(request.body.data(), request.body.size());
      asked.push_back(body["slug"].Size());
    }
    return asked;
  };
  ASSERT_EQ(lookups().size(), 1u);
  const std::size_t asked = lookups()[0];
  EXPECT_GT(asked, tags);
  EXPECT_LE(asked, tags * 24);
  EXPECT_NE(run.err.find("has no Lumora plugin"), std::string::npos) << run.err;
  EXPECT_EQ(site.Count("POST", "batch/v1"), 1 + (tags + 24) / 25);  // with the first probe
  site.requests.clear();
  run = Publish(site, {"--post=1", "--all"});
  EXPECT_NE(run.out.find("already there"), std::string::npos) << run.out;
  EXPECT_EQ(site.Count("POST", "batch/v1"), 0u);
  EXPECT_EQ(lookups(), std::vector<std::size_t>((tags + 99) / 100, asked));
  EXPECT_EQ(site.Count("POST", "&page=3"), 1u);
}

TEST(Publishing, PutsAKeywordFilesTagsOnThePost) {
  FakeWordPress site = Site();
  const std::string file = ::testing::TempDir() + "publish-keywords.csv";
  std::ofstream(file, std::ios::binary) << "category,keyword,english\n"
                                           "نرم افزار,آموزش نصب {title} رایگان,software\n";
  const Outcome run = Publish(site, {"--post=2", "--category=software", "--keywords=" + file});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  ASSERT_EQ(site.posts[2].tags.size(), 3u);  // its own two, then the file's one
  EXPECT_EQ(site.tags[site.posts[2].tags[2]].name, "آموزش نصب AnyDesk 8.0.2 رایگان");
}

// A site where this user may not make tags, and one with a curated
// vocabulary: the post gets the tags the site has, first chosen, then the
// most a post gets.
TEST(Publishing, TagsTheSiteHasWhenItMakesNone) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool refuseMaking;
    std::size_t added;
    std::string says;
  } kCases[] = {
      {"refused making", {}, true, 2, "22 of 24 tags could not be made"},
      {"existing only", {"--existing-only"}, false, 2, "22 of 24 tags are not on the site"},
      {"existing only, at most one",
       {"--existing-only", "--max-tags=1"},
       false,
       1,
       "1 of 2 tags left out past the first 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeWordPress site = Site();
    const long long first = site.AddTag("دانلود AnyDesk 8.0.1");
    const long long second = site.AddTag("download AnyDesk 8.0.1");
    if (c.refuseMaking)
      site.fault = OnBatch(R"({"status":403,"body":{"code":"rest_cannot_create"}})");
    std::vector<std::string> args{"--post=1", "--category=1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = Publish(site, args);
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    const std::vector<long long>& tags = site.posts[1].tags;
    EXPECT_EQ(tags.size(), 2 + c.added);
    EXPECT_EQ(tags[2], first);
    if (c.added == 2) {
      EXPECT_EQ(tags[3], second);
    }
    if (!c.refuseMaking) {
      EXPECT_EQ(site.Count("POST", "batch"), 0u);  // nothing made
    }
  }
}

TEST(Publishing, ReadsEntitiesInTheRawTitle) {
  FakeWordPress site = Site();
  site.posts[1].rawTitle = "Tom &#039;n&#x27; Jerry &lt;3";
  const Outcome run = Publish(site, {"--post=1", "--category=1", "--dry-run"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_NE(run.out.find("Tom 'n' Jerry 3"), std::string::npos) << run.out;
  EXPECT_EQ(site.Count("POST", ""), 0u);
}

TEST(Publishing, AnHttpClientThatCannotStartEndsWithAMessage) {
  SetPassword();
  NoInput in;
  StringOutput out, err;
  const int status = RunTool({"--wordpress=https://example.com", "--user=u", "--post=1", "-a"}, in,
                             out, err, []() -> std::unique_ptr<Http> {
                               throw HttpFailure{HttpFailure::Kind::Other, "no TLS"};
                             });
  EXPECT_EQ(status, kExitSite);
  EXPECT_NE(err.text.find("HTTP could not start (no TLS)"), std::string::npos) << err.text;
}

#ifndef _WIN32
// A password file without a line end is read no further than a password.
TEST(Publishing, APasswordFileIsReadOneBoundedLine) {
  NoInput in;
  StringOutput out, err;
  const int status = RunTool({"--wordpress=https://example.com", "--user=u", "--post=1", "-a",
                              "--password-file=/dev/zero"},
                             in, out, err);
  EXPECT_EQ(status, kExitUsage);
  EXPECT_NE(err.text.find("is longer than 1024 bytes"), std::string::npos) << err.text;
}
#endif

// Every published post without a tag, or every one the user may edit,
// listed page by page before any is changed; Ctrl+C between posts leaves
// each done or untouched.
TEST(ChosenPosts, UntaggedOrAllPageByPageAndStoppedBetweenPosts) {
  const auto site = [] {
    FakeWordPress wordpress;
    const long long own = wordpress.AddTag("own");
    // 250 posts over three pages; every third has a tag, every tenth is a
    // draft and every seventh another author's the user may not edit.
    for (long long id = 1; id <= 250; ++id) {
      FakeWordPress::Post post{"post " + std::to_string(id), {}};
      if (id % 3 == 0) post.tags = {own};
      post.published = id % 10 != 0;
      post.editable = id % 7 != 0;
      wordpress.posts[id] = post;
    }
    return wordpress;
  };
  const auto chosen = [](bool untagged) {
    std::vector<long long> ids;
    for (long long id = 1; id <= 250; ++id) {
      if (id % 10 != 0 && id % 7 != 0 && (!untagged || id % 3 != 0)) ids.push_back(id);
    }
    return ids;
  };
  for (const bool untagged : {true, false}) {
    FakeWordPress wordpress = site();
    const std::string which = untagged ? "--post=untagged" : "--post=all";
    const Outcome dry = Publish(wordpress, {which, "-c", "sms", "--dry-run"});
    ASSERT_EQ(dry.status, kExitOk) << dry.err;
    // The dry run names each post by id, one a line, in id order.
    std::vector<long long> listed;
    std::istringstream lines(dry.out);
    for (std::string line; std::getline(lines, line);) {
      listed.push_back(std::stoll(line.substr(5, line.find(':') - 5)));
    }
    EXPECT_EQ(listed, chosen(untagged)) << which;
    EXPECT_EQ(wordpress.Count("GET", "wp/v2/posts?"), 3U) << which;

    const Outcome run = Publish(wordpress, {which, "-c", "sms"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    for (const auto& [id, post] : wordpress.posts) {
      const bool tagged = std::find(listed.begin(), listed.end(), id) != listed.end();
      EXPECT_EQ(post.tags.size() > 1, tagged) << which << " post " << id;
    }
  }

  // Stopped once three posts were updated: those three done, the rest
  // untouched and named.
  FakeWordPress wordpress = site();
  const Outcome stopped = Publish(wordpress, {"--post=untagged", "-c", "sms"}, 3);
  EXPECT_EQ(stopped.status, kExitStopped);
  const std::vector<long long> untagged = chosen(true);
  for (std::size_t k = 0; k < untagged.size(); ++k) {
    EXPECT_EQ(wordpress.posts[untagged[k]].tags.empty(), k >= 3) << "post " << untagged[k];
  }
  EXPECT_NE(stopped.err.find("stopped; 3 of " + std::to_string(untagged.size())), std::string::npos)
      << stopped.err;
  EXPECT_NE(stopped.err.find(std::to_string(untagged.size() - 3) + " of " +
                             std::to_string(untagged.size()) +
                             " posts not done: " + std::to_string(untagged[3]) + ","),
            std::string::npos)
      << stopped.err;
}

}  // namespace
}  // namespace lumora::cli
