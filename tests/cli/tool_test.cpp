// lumora-tags from a table of command lines, against what the core (already
// trusted on its own) gives for the same inputs.
#include "cli/tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "../core/fake_front_end.h"
#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/pipeline.h"
#include "core/texts.h"
#include "core/utf8.h"
#include "core/version.h"
#include "core/wordpress.h"

namespace lumora::cli {
namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

struct StringOutput : Output {
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

struct StringInput : Input {
  std::istringstream lines;
  explicit StringInput(const std::string& text) : lines(text) {}
  bool ReadLine(std::string& line) override { return static_cast<bool>(std::getline(lines, line)); }
};

ToolRun Tool(std::vector<std::string> args, const std::string& input = "") {
  StringInput in(input);
  StringOutput out, err;
  const int status = RunTool(args, in, out, err);
  return {status, out.text, err.text};
}

std::string U8(std::u16string_view text) { return EncodeUtf8(text); }

// The Add command's own result for these inputs: tag text, or the message.
lumora::testing::FakeFrontEnd Core(const std::string& title, const std::string& separator,
                                   std::set<int> rows) {
  lumora::testing::FakeFrontEnd window;
  window.title = *DecodeUtf8(title);
  window.separator = *DecodeUtf8(separator);
  window.selected = std::move(rows);
  RunAddCommand(window);
  return window;
}

std::set<int> AllRows() {
  std::set<int> rows;
  for (int i = 0; i < kCategoryCount; ++i) rows.insert(i);
  return rows;
}

struct SameAsCore {
  const char* name;
  std::vector<std::string> args;
  std::string title, separator;
  std::set<int> rows;
};
void PrintTo(const SameAsCore& c, std::ostream* os) { *os << c.name; }

class Generation : public ::testing::TestWithParam<SameAsCore> {};

// Tag text on standard output, or the Persian message on standard error with
// status 1, exactly as the window would show them.
TEST_P(Generation, GivesWhatTheWindowGives) {
  const SameAsCore& c = GetParam();
  const ToolRun run = Tool(c.args);
  const auto core = Core(c.title, c.separator, c.rows);
  if (core.messages.empty()) {
    EXPECT_EQ(run.status, kExitOk);
    EXPECT_EQ(run.out, U8(core.output) + "\n");
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.status, kExitCheckFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, U8(core.messages[0].text) + "\n");
  }
}

const std::string kGames = "بازي";
const std::string kFilms = "فيلم";

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Generation,
    ::testing::Values(
        SameAsCore{"OneIndex", {"--title", "t", "--category", "3"}, "t", ",", {3}},
        SameAsCore{"ShortOptionsAndPlus", {"-t", "t", "-c", "0,1", "-s", "+"}, "t", "+", {0, 1}},
        SameAsCore{
            "AttachedValues", {"--title=t", "-c2", "-s-", "--category=20"}, "t", "-", {2, 20}},
        SameAsCore{"ByDisplayText", {"-t", kGames, "-c", kFilms, "-c", "9"}, kGames, ",", {2, 9}},
        SameAsCore{"AllAsTheAllBox", {"-t", "title", "--all"}, "title", ",", AllRows()},
        SameAsCore{"ClusteredShortOptions", {"-at", "x"}, "x", ",", AllRows()},
        SameAsCore{"HeadingRowAlone", {"-t", "t", "-c", "17"}, "t", ",", {17}},
        SameAsCore{"TitleKeepsItsSpaces", {"-t", " a b ", "-c", "15"}, " a b ", ",", {15}},
        SameAsCore{"NoTitle", {"-c", "3"}, "", ",", {3}},
        SameAsCore{"TitleOfSpaces", {"-t", "   ", "-s", "", "-c", "3"}, "   ", "", {3}},
        SameAsCore{"EmptySeparator", {"-t", "t", "-s", "", "-c", "3"}, "t", "", {3}},
        SameAsCore{"SeparatorOfOneSpace", {"-t", "t", "-s", " ", "-c", "3"}, "t", " ", {3}},
        SameAsCore{"NoCategory", {"-t", "t"}, "t", ",", {}},
        SameAsCore{"NameWithFarsiYeh", {"-t", "t", "-c", "فیلم"}, "t", ",", {2}},
        SameAsCore{
            "NameWithZeroWidthNonJoiner", {"-t", "t", "-c", "نرم\u200Cافزار"}, "t", ",", {1}},
        SameAsCore{"EnglishNamesInAnyCase",
                   {"-t", "t", "-c", "Films,SPORT", "-c", "cd-dvd"},
                   "t",
                   ",",
                   {2, 9, 18}},
        SameAsCore{"NamesIndexesAndPersianMixed",
                   {"-t", "t", "-c", "games,3,کليپ", "-c", "كليپ"},
                   "t",
                   ",",
                   {0, 3, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string says;  // part of the message on standard error
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class UsageErrors : public ::testing::TestWithParam<Refused> {};

TEST_P(UsageErrors, AreRefusedWithStatusTwo) {
  const Refused& c = GetParam();
  const ToolRun run = Tool(c.args, c.input);
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrors,
    ::testing::Values(
        Refused{"UnknownIndex", {"-t", "t", "-c", "21"}, "", "unknown category '21'"},
        Refused{"UnknownName", {"-t", "t", "-c", "gamez"}, "", "unknown category 'gamez'"},
        Refused{"UnknownNameAmongKnown",
                {"-t", "t", "-c", "films,فيلمها"},
                "",
                "unknown category 'فيلمها'"},
        Refused{"EmptyListItem", {"-t", "t", "-c", "1,,2"}, "", "unknown category ''"},
        Refused{"TwoCharacterSeparator", {"-t", "t", "-s", ",,", "-c", "1"}, "", "one character"},
        Refused{"SeparatorOutsideOneUnit",
                {"-t", "t", "-s", "\xF0\x9F\x98\x80", "-c", "1"},
                "",
                "one character"},
        Refused{"TitleOfTwoLines", {"-t", "a\nb", "-c", "1"}, "", "one line"},
        Refused{"MalformedTitle", {"-t", "\xC3\x28", "-c", "1"}, "", "malformed UTF-8"},
        Refused{"OverlongSlash", {"-t", "\xC0\xAF", "-c", "1"}, "", "malformed UTF-8"},
        Refused{"EncodedSurrogate", {"-t", "\xED\xA0\x80", "-c", "1"}, "", "malformed UTF-8"},
        Refused{"MalformedCategory", {"-t", "t", "-c", "\xFF"}, "", "malformed UTF-8"},
        Refused{"MalformedBatchInput",
                {"-b", "-c", "1"},
                "\xE2\x82\nok\n",
                "malformed UTF-8 in line 1"},
        Refused{"UnknownOption", {"--colour"}, "", "unknown option '--colour'"},
        Refused{"UnknownShortOption", {"-x"}, "", "unknown option '-x'"},
        Refused{"MissingArgument", {"-c", "1", "--title"}, "", "needs an argument"},
        Refused{"ArgumentToAFlag", {"--all=yes"}, "", "takes no argument"},
        Refused{"StrayArgument", {"-t", "t", "rm"}, "", "unexpected argument 'rm'"},
        Refused{"UnknownFormat", {"-t", "t", "-f", "xml"}, "", "unknown format 'xml'"},
        Refused{"UnknownLetters",
                {"-t", "t", "-c", "1", "--letters=arabic"},
                "",
                "unknown letters 'arabic'"},
        Refused{
            "LettersWithoutAValue", {"-t", "t", "-c", "1", "--letters"}, "", "needs an argument"},
        Refused{"NegativeLimit", {"-t", "t", "-m", "-3"}, "", "whole number"},
        Refused{"TitleWithBatch", {"-b", "-t", "t"}, "", "do not go together"},
        Refused{"LinesWithBatch", {"-b", "-f", "lines"}, "", "--format text or json"},
        Refused{"MissingBatchFile",
                {"--batch=/nonexistent/titles", "-c", "1"},
                "",
                "cannot read '/nonexistent/titles': No such file or directory"},
        // One result a line: no separator and no title that breaks a line.
        Refused{"SeparatorLineFeed", {"-t", "t", "-c", "1", "-s", "\n"}, "", "not be a line break"},
        Refused{"SeparatorReturn", {"-t", "t", "-c", "1", "-s", "\r"}, "", "not be a line break"},
        Refused{"SeparatorNextLine", {"-t", "t", "-c", "1", "-s", "\u0085"}, "", "line break"},
        Refused{"TitleLineSeparator", {"-t", "a\u2028b", "-c", "1"}, "", "must be one line"},
        Refused{"TitleReturn", {"-t", "a\rb", "-c", "1"}, "", "must be one line"},
        Refused{"UnknownTarget", {"-t", "t", "-c", "1", "--for=blogger"}, "", "unknown target"},
        Refused{"ValuesOfAnOptionWithout", {"--values=title"}, "", "--values takes format"},
        // WordPress's tag box splits on ",": no other separator.
        Refused{"WordPressWithASeparator",
                {"-t", "t", "-c", "1", "--for=wordpress", "-s", "+"},
                "",
                "--for=wordpress writes its own separator"},
        // Publishing: checked before anything is sent.
        Refused{"PublishWithoutUser",
                {"--wordpress=https://example.com", "--post=1", "-a"},
                "",
                "--wordpress needs --user"},
        Refused{"PublishWithoutPost",
                {"--wordpress=https://example.com", "--user=u", "-a"},
                "",
                "--wordpress needs --post"},
        Refused{"PublishToABadPostId",
                {"--wordpress=https://example.com", "--user=u", "--post=3,x", "-a"},
                "",
                "--post takes post ids"},
        Refused{"PublishInBatch",
                {"--wordpress=https://example.com", "--user=u", "--post=3", "-a", "-b"},
                "",
                "does not go with --batch"},
        Refused{"PublishPlain",
                {"--wordpress=https://example.com", "--user=u", "--post=3", "-a", "--for=plain"},
                "",
                "leave out --for"},
        Refused{"PublishOverPlainHttp",
                {"--wordpress=http://192.0.2.1", "--user=u", "--post=3", "-a"},
                "",
                "use https://"},
        Refused{"PublishToNoAddress",
                {"--wordpress=example.com", "--user=u", "--post=3", "-a"},
                "",
                "not a web address"},
        Refused{"PublishToABadPort",
                {"--wordpress=https://example.com:99999", "--user=u", "--post=3", "-a"},
                "",
                "not a web address"},
        // A password in the address or the user would show in the process
        // list; neither is quoted back.
        Refused{"PublishWithUserInfo",
                {"--wordpress=http://admin:hunter2@127.0.0.1/", "--user=u", "--post=3", "-a"},
                "",
                "must not hold a user or password"},
        Refused{"PublishWithAPasswordInTheUser",
                {"--wordpress=https://example.com", "--user=editor:hunter2", "--post=3", "-a"},
                "",
                "without ':'"},
        Refused{"WordPressWithASeparatorAfter",
                {"--for=wordpress", "-t", "t", "-c", "1", "--separator=;"},
                "",
                "leave out --separator"},
        Refused{"HashtagsWithASeparator",
                {"-s", " ", "--for=hashtags", "-t", "t", "-c", "1"},
                "",
                "--for=hashtags writes its own separator"},
        Refused{"YouTubeWithASeparator",
                {"--for=youtube", "-s", ";", "-t", "t", "-c", "1"},
                "",
                "--for=youtube writes its own separator"},
        Refused{"UnknownDestination",
                {"--for=instagram", "-t", "t", "-c", "1"},
                "",
                "unknown target 'instagram'"},
        Refused{"NoTags",
                {"--max-tags=0", "-t", "t", "-c", "1"},
                "",
                "--max-tags takes a whole number from 1"},
        Refused{"MaxTagsNotANumber",
                {"--max-tags=ten", "-t", "t", "-c", "1"},
                "",
                "--max-tags takes a whole number"},
        Refused{
            "PostsListedAndChosen",
            {"--wordpress=https://example.com", "--user=u", "--post=3", "--post=untagged", "-a"},
            "",
            "--post takes ids, or untagged or all alone"},
        Refused{"PublishHashtags",
                {"--wordpress=https://example.com", "--user=u", "--post=3", "-a", "--for=hashtags"},
                "",
                "leave out --for"},
        Refused{"ExistingOnlyWithoutSite",
                {"-t", "t", "-c", "1", "--existing-only"},
                "",
                "--existing-only goes with --wordpress"},
        // Duplicates: the site's tags alone, nothing of tagging.
        Refused{"DuplicatesWithoutSite", {"--duplicates"}, "", "go with --wordpress"},
        Refused{"MergeWithoutDuplicates",
                {"--wordpress=https://example.com", "--user=u", "--post=1", "-a", "--merge"},
                "",
                "--merge goes with --duplicates"},
        Refused{"DuplicatesOfPosts",
                {"--wordpress=https://example.com", "--user=u", "--duplicates", "--post=1"},
                "",
                "--duplicates goes with --wordpress, --user, --merge"},
        Refused{"DuplicatesAsLines",
                {"--wordpress=https://example.com", "--user=u", "--duplicates", "-f", "lines"},
                "",
                "--duplicates writes text or json"},
        Refused{"CsvWithoutList", {"-t", "t", "-c", "1", "-f", "csv"}, "", "csv is for --list"},
        Refused{"ListAsJson", {"--list", "-f", "json"}, "", "--list writes text or csv"},
        Refused{"MissingKeywordFile",
                {"-t", "t", "-a", "-k", "/nonexistent/k.csv"},
                "",
                "cannot read '/nonexistent/k.csv'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Information, HelpVersionAndList) {
  EXPECT_EQ(Tool({"--version"}).out, "lumora-tags " LUMORA_VERSION "\n");
  const ToolRun help = Tool({"-h"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_TRUE(help.out.starts_with("Usage: lumora-tags"));
  for (const char* option :
       {"--title", "--separator", "--category", "--all", "--list", "--batch", "--format",
        "--unique", "--max-chars", "--letters", "--for", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  std::istringstream list(Tool({"--list"}).out);
  const int tags[] = {35, 25, 34, 18, 19, 12, 14, 15, 25, 13, 14,
                      17, 16, 14, 20, 14, 15, 0,  21, 15, 16};
  std::string line;
  for (int index = 0; index < kCategoryCount; ++index) {
    ASSERT_TRUE(std::getline(list, line));
    EXPECT_EQ(line, std::to_string(index) + "\t" + std::to_string(tags[index]) + "\t" +
                        std::string(EnglishName(index)) + "\t" + U8(DisplayText(index)));
  }
  EXPECT_FALSE(std::getline(list, line));
  // The words that options take, as the completion asks them.
  EXPECT_EQ(Tool({"--values=for"}).out, "plain\nwordpress\nhashtags\nyoutube\n");
  EXPECT_EQ(Tool({"--values=format"}).out, "text\nlines\njson\ncsv\n");
  EXPECT_EQ(Tool({"--values=post"}).out, "untagged\nall\n");
}

std::string WrittenFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(Keywords, AFileReplacesTheBuiltInListInEveryMode) {
  const std::string file = WrittenFile("keywords.csv",
                                       "category,keyword,english\n"
                                       "بازی,دانلود بازی,games\n"
                                       "آشپزی,طرز تهیه {title} خانگی,cooking\n"
                                       "آشپزی,دستور پخت,\n"
                                       "----فروشگاه----,,\n");
  const std::string k = "--keywords=" + file;
  EXPECT_EQ(Tool({k, "--list"}).out,
            "0\t1\tgames\tبازی\n1\t2\tcooking\tآشپزی\n2\t0\t\t----فروشگاه----\n");
  const struct {
    std::vector<std::string> args;
    std::string input, out;
  } kRuns[] = {
      {{k, "-c", "cooking", "-t", "کیک"}, "", "طرز تهیه کیک خانگی,دستور پخت کیک,\n"},
      {{"-k", file, "-c", "1", "-t", "کیک", "-f", "lines"},
       "",
       "طرز تهیه کیک خانگی\nدستور پخت کیک\n"},
      {{k, "-c", "آشپزي,بازي", "-t", "کیک", "--for=hashtags"},
       "",  // either yeh
       "#دانلود_بازی_کیک #طرز_تهیه_کیک_خانگی #دستور_پخت_کیک\n"},
      {{k, "-a", "-t", "کیک", "--for=youtube", "--max-tags=2"},
       "",
       "دانلود بازی کیک,طرز تهیه کیک خانگی\n"},
      {{k, "-b", "-c", "cooking", "-f", "json"},
       "کیک\nنان\n",
       "[\"طرز تهیه کیک خانگی\",\"دستور پخت کیک\"]\n[\"طرز تهیه نان خانگی\",\"دستور پخت نان\"]\n"},
  };
  for (const auto& run : kRuns) {
    const ToolRun result = Tool(run.args, run.input);
    EXPECT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(result.out, run.out);
  }
  // The built-in names mean nothing with a file of one's own.
  EXPECT_EQ(Tool({k, "-c", "films", "-t", "x"}).status, kExitUsage);

  // A problem names the file, its row and column, and nothing is written.
  const std::string bad = WrittenFile("bad.csv", "category,keyword\nبازی,دانلود {titel}\n");
  const ToolRun refused = Tool({"-k", bad, "-a", "-t", "x"});
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("'" + bad + "': row 2, column 2: an unknown placeholder"),
            std::string::npos)
      << refused.err;

  // A Persian Windows' plain CSV is read, and said to be.
  const std::string windows = WrittenFile(
      "windows.csv", "category,keyword\r\n\xC8\xC7\xD2\xED,\xCF\xC7\xE4\xE1\xE6\xCF\r\n");
  const ToolRun read = Tool({"-k", windows, "-a", "-t", "x"});
  EXPECT_EQ(read.out, "دانلود x,\n");
  EXPECT_EQ(read.err, "lumora-tags: '" + windows + "' read as Windows-1256\n");
}

TEST(Keywords, TheBuiltInListWrittenOutGivesTheSameTagsReadBack) {
  const ToolRun written = Tool({"--list", "--format=csv"});
  ASSERT_EQ(written.status, kExitOk);
  const std::string k = "--keywords=" + WrittenFile("builtin.csv", written.out);
  EXPECT_EQ(Tool({k, "--list", "--format=csv"}).out, written.out);
  EXPECT_EQ(Tool({k, "--list"}).out, Tool({"--list"}).out);
  for (const char* destination :
       {"--for=plain", "--for=wordpress", "--for=hashtags", "--for=youtube"}) {
    for (const char* format : {"-ftext", "-fjson"}) {
      const std::vector<std::string> args{"-a", "-t", "بازی  GTA, V", destination, format};
      std::vector<std::string> withFile = args;
      withFile.push_back(k);
      EXPECT_EQ(Tool(withFile).out, Tool(args).out) << destination << format;
    }
  }
}

TEST(Formats, LinesGiveOneTagEachAndJsonAnEscapedArray) {
  const ToolRun lines = Tool({"-t", "t", "-c", "9", "-f", "lines"});
  EXPECT_EQ(lines.status, kExitOk);
  EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 13);
  EXPECT_TRUE(lines.out.starts_with("دانلود خبر t\nخبر جديد درباره  t\n"));

  const ToolRun json = Tool({"-t", "a\"b\\", "-c", "15", "-f", "json", "-s", "+"});
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_TRUE(json.out.starts_with("[\"کليد a\\\"b\\\\\",\"کليد جديد آنتي ويروس a\\\"b\\\\\","));
  EXPECT_TRUE(json.out.ends_with("\"]\n"));
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), ','), 13);
  EXPECT_EQ(Tool({"-t", "\t", "-c", "9", "-f", "json"}).out.find('\t'), std::string::npos);
}

TEST(Unique, DropsRepeatsKeepingTheFirstAcrossCategories) {
  // Row 7 repeats two keywords; rows 2 and 10 share "دانلود" with others.
  const ToolRun pictures = Tool({"-t", "t", "-c", "7", "-u", "-f", "lines"});
  EXPECT_EQ(std::count(pictures.out.begin(), pictures.out.end(), '\n'), 13);
  const ToolRun all = Tool({"-t", "t", "-a", "-u", "-f", "lines"});
  std::istringstream tags(all.out);
  std::set<std::string> seen;
  std::string tag;
  while (std::getline(tags, tag)) EXPECT_TRUE(seen.insert(tag).second) << tag;
  EXPECT_LT(seen.size(), 372u);
  // The text keeps the window's joining rules.
  const ToolRun text = Tool({"-t", "t", "-c", "4", "-u", "-s", "+"});
  EXPECT_EQ(text.out.find("++"), std::string::npos);
  EXPECT_NE(text.out.back(), '+');
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '+'), 14);
}

// Whole tags in order while the text fits, and a word on what was left out.
TEST(MaxChars, KeepsWholeTagsAtItsEdges) {
  const std::u16string full = Core("t", ",", {9}).output;  // 13 tags, ends with ","
  const std::size_t firstTag = full.find(u',') + 1;
  struct Edge {
    std::size_t limit;
    std::size_t kept;
  };
  for (const Edge& edge :
       {Edge{full.size() + 5, 13}, Edge{full.size(), 13}, Edge{full.size() - 1, 12},
        Edge{firstTag, 1}, Edge{firstTag - 1, 0}, Edge{0, 0}}) {
    SCOPED_TRACE(edge.limit);
    const ToolRun run = Tool({"-t", "t", "-c", "9", "-m", std::to_string(edge.limit)});
    EXPECT_EQ(run.status, kExitOk);
    const std::u16string text = *DecodeUtf8(run.out.substr(0, run.out.size() - 1));
    EXPECT_LE(text.size(), edge.limit);
    EXPECT_TRUE(full.starts_with(text));
    EXPECT_EQ(std::count(text.begin(), text.end(), u','), static_cast<long>(edge.kept));
    if (edge.kept == 13) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(std::to_string(13 - edge.kept) + " of 13 tags left out"),
                std::string::npos);
    }
  }
  // With "+" the cut text still does not end with the separator.
  const ToolRun plus = Tool({"-t", "t", "-c", "0,1", "-s", "+", "-m", "400"});
  EXPECT_NE(plus.out[plus.out.size() - 2], '+');
}

TEST(Batch, OneResultPerTitleLine) {
  const ToolRun run = Tool({"--batch", "-c", "3,5"}, "first\r\n\nsecond title\nlast");
  EXPECT_EQ(run.status, kExitCheckFailed);
  EXPECT_EQ(run.out, U8(Core("first", ",", {3, 5}).output) + "\n\n" +
                         U8(Core("second title", ",", {3, 5}).output) + "\n" +
                         U8(Core("last", ",", {3, 5}).output) + "\n");
  EXPECT_EQ(run.err, "line 2: " + U8(kMessageNoTitle) + "\n");

  const ToolRun json = Tool({"-b", "-c", "9", "-f", "json", "-s", "+"}, "a\nb\n");
  EXPECT_EQ(json.status, kExitOk);
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '['), 2);
}

// A line holding a line break of its own fails its check like a blank title:
// an empty result line and a message, and the run goes on.
TEST(Batch, ALineBreakInsideALineFailsThatLine) {
  const ToolRun run = Tool({"-b", "-c", "9", "-s", "+"}, "a\rb\nc\u2028d\ne\r\n");
  EXPECT_EQ(run.status, kExitCheckFailed);
  EXPECT_EQ(run.out, "\n\n" + U8(Core("e", "+", {9}).output) + "\n");
  EXPECT_EQ(run.err,
            "line 1: lumora-tags: the title must be one line\n"
            "line 2: lumora-tags: the title must be one line\n");
}

// Values quoted back in messages cannot drive the terminal: control
// characters and bytes that are not UTF-8 are shown escaped.
TEST(Messages, QuoteValuesWithControlsEscaped) {
  const std::vector<std::string> commands[] = {{"-t", "x", "--category=\x1b[2J"},
                                               {"-t", "x", "-c", "\xFF\x1b]0;title\x07"},
                                               {"--\x1b[31m"},
                                               {"-t", "x", "-f", "\x9b"},
                                               {"-t", "x", "-c0", "\x1b[H"},
                                               {"--batch=\x1b[2Jmissing", "-c0"},
                                               {"-t", "x", "-c", "\xC2\x85"}};
  for (const auto& command : commands) {
    const ToolRun run = Tool(command);
    EXPECT_EQ(run.status, kExitUsage);
    for (char byte : run.err) {
      const auto unit = static_cast<unsigned char>(byte);
      EXPECT_TRUE(unit == '\n' || (unit >= 0x20 && unit != 0x7F)) << "byte " << int(unit);
    }
    EXPECT_TRUE(DecodeUtf8(run.err).has_value()) << run.err;
  }
  EXPECT_NE(Tool(commands[0]).err.find("unknown category '\\x1b[2J'"), std::string::npos);
  EXPECT_NE(Tool(commands[1]).err.find("'\\xff\\x1b]0;title\\x07'"), std::string::npos);
  EXPECT_NE(Tool(commands[6]).err.find("'\\u0085'"), std::string::npos);
}

TEST(Batch, AMalformedLineEndsTheRunAfterTheLinesBeforeIt) {
  const ToolRun run = Tool({"-b", "-c", "1"}, "ok\n\xE2\x82\nnever\n");
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, U8(Core("ok", ",", {1}).output) + "\n");
  EXPECT_NE(run.err.find("malformed UTF-8 in line 2"), std::string::npos);
}

// The window's text with the Persian letters: ARABIC YEH and ALEF MAKSURA as
// FARSI YEH, ARABIC KAF as KEHEH, in the built-in texts and the title alike.
std::string PersianLettersOf(std::string bytes) {
  const std::pair<std::string_view, std::string_view> letters[] = {
      {"\u064A", "\u06CC"}, {"\u0649", "\u06CC"}, {"\u0643", "\u06A9"}};
  for (const auto& [from, to] : letters) {
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
      bytes.replace(at, from.size(), to);
    }
  }
  return bytes;
}

TEST(Letters, PersianMapsTheFinalTextInEveryFormat) {
  const std::string title = "كتاب يا موسى";  // kaf, yeh and alef maksura typed in
  const std::vector<std::vector<std::string>> runs = {
      {"-t", title, "-c", "1,6"},
      {"-t", title, "-c", "1,6", "-s", "+"},
      {"-t", title, "-c", "1,6", "-f", "lines"},
      {"-t", title, "-c", "1,6", "-f", "json"},
      {"-t", title, "-a", "-u", "-m", "900"},
      {"-b", "-c", "3", "-f", "json"},
      {"-b", "-c", "3,20"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[args.size() - 1]);
    const std::string titles = title + "\n\nيك\n";
    const ToolRun builtIn = Tool(args, titles);
    std::vector<std::string> persianArgs = args;
    persianArgs.push_back("--letters=persian");
    const ToolRun persian = Tool(persianArgs, titles);
    EXPECT_EQ(persian.status, builtIn.status);
    EXPECT_EQ(persian.out, PersianLettersOf(builtIn.out));
    EXPECT_EQ(persian.err, builtIn.err);
    EXPECT_NE(persian.out, builtIn.out);
    EXPECT_EQ(persian.out.find("\u064A"), std::string::npos);
    persianArgs.push_back("--letters=builtin");  // the last choice counts
    EXPECT_EQ(Tool(persianArgs, titles).out, builtIn.out);
  }
}

// The same tags as the core's WordPress profile in every format and in batch
// mode, with what it took on standard error.
TEST(ForWordPress, WritesTheProfilesTagsInEveryFormat) {
  // Long enough that the longest keywords need a shorter title.
  const std::string title = "دانلود نرم‌افزار فتوشاپ, نسخه & ۲۰۲۴";
  const std::u16string wide = *DecodeUtf8(title);
  std::vector<Tag> tags;
  for (int row : {0, 4}) {
    ForEachKeptItem(*KeywordTemplate(row), [&](std::u16string_view k) {
      tags.push_back({row, k});
    });
  }
  const WordPressTags profile = ForWordPress(tags, wide);
  ASSERT_GT(profile.shortened, 0u);
  ASSERT_GT(profile.leftOut, 0u);
  std::string text, lines, json = "[";
  for (const std::u16string& name : profile.names) {
    const std::string utf8 = U8(name);
    text.append(utf8).append(",");
    lines.append(lines.empty() ? "" : "\n").append(utf8);
    json.append(json.size() > 1 ? ",\"" : "\"").append(utf8).append("\"");
  }
  json += "]";
  const std::string report = "lumora-tags: for WordPress, " + std::to_string(profile.shortened) +
                             " of " + std::to_string(tags.size()) + " tags shortened to fit and " +
                             std::to_string(profile.leftOut) + " left out\n";
  const std::vector<std::string> args = {"--for=wordpress", "-c", "0,4"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), args.begin(), args.end());
    return more;
  };
  EXPECT_EQ(Tool(with({"-t", title})).out, text + "\n");
  EXPECT_EQ(Tool(with({"-t", title})).err, report);
  EXPECT_EQ(Tool(with({"-t", title, "-s", ","})).out, text + "\n");
  EXPECT_EQ(Tool(with({"-t", title, "-f", "lines"})).out, lines + "\n");
  EXPECT_EQ(Tool(with({"-t", title, "-f", "json", "--unique"})).out, json + "\n");
  const ToolRun batch = Tool(with({"-b"}), title + "\n\n" + title + "\n");
  EXPECT_EQ(batch.status, kExitCheckFailed);  // the empty title
  EXPECT_EQ(batch.out, text + "\n\n" + text + "\n");
  EXPECT_NE(batch.err.find("line 3: " + report), std::string::npos) << batch.err;
  // --max-chars keeps whole tags of the profile's text.
  const ToolRun cut = Tool(with({"-t", title, "-m", std::to_string(text.size() / 4)}));
  EXPECT_TRUE(text.starts_with(cut.out.substr(0, cut.out.size() - 1)));
  EXPECT_TRUE(cut.out.ends_with(",\n"));
  EXPECT_NE(cut.err.find("left out to fit in"), std::string::npos);
  // Plain is the tag text as it is.
  EXPECT_EQ(Tool({"--for=plain", "-c", "0,4", "-t", title}).out,
            Tool({"-c", "0,4", "-t", title}).out);
}

// Every destination and --max-tags in every format and in batches: the
// pipeline's names, written as each destination writes them.
TEST(Destinations, WriteThePipelinesTagsInEveryFormat) {
  const std::string title = "دانلود نرم‌افزار فتوشاپ, نسخه & ۲۰۲۴";
  struct Case {
    const char* target;
    Destination destination;
    const char* between;
    const char* after;
  };
  const Case cases[] = {
      {"hashtags", Destination::Hashtags, " ", ""},
      {"youtube", Destination::YouTube, ",", ""},
      {"wordpress", Destination::WordPress, "", ","},
  };
  for (const Case& c : cases) {
    for (const std::optional<std::size_t> most :
         {std::optional<std::size_t>(), std::optional<std::size_t>(5)}) {
      TagRequest request;
      request.rows = {0, 4};
      request.destination = c.destination;
      request.maxTags = most;
      TagPipeline pipeline(request);
      const TagResult& result = pipeline.Run(*DecodeUtf8(title));
      std::string text, lines, json = "[";
      for (std::size_t i = 0; i < result.tags.size(); ++i) {
        std::u16string name;
        WriteName(result.tags[i], [&](std::u16string_view piece) { name.append(piece); });
        text.append(i ? c.between : "").append(U8(name)).append(c.after);
        lines.append(i ? "\n" : "").append(U8(name));
        json.append(i ? ",\"" : "\"").append(U8(name)).append("\"");
      }
      json += "]";
      std::string report;
      for (const std::string& sentence : CountsSentences(result.counts, request)) {
        report += "lumora-tags: " + sentence + "\n";
      }
      std::vector<std::string> args = {std::string("--for=") + c.target, "-c", "0,4"};
      if (most) args.push_back("--max-tags=" + std::to_string(*most));
      const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), args.begin(), args.end());
        return more;
      };
      const ToolRun run = Tool(with({"-t", title}));
      EXPECT_EQ(run.out, text + "\n") << c.target;
      EXPECT_EQ(run.err, report) << c.target;
      EXPECT_FALSE(report.empty()) << c.target;
      EXPECT_EQ(Tool(with({"-t", title, "-f", "lines"})).out, lines + "\n") << c.target;
      EXPECT_EQ(Tool(with({"-t", title, "-f", "json"})).out, json + "\n") << c.target;
      const ToolRun batch = Tool(with({"-b", "-f", "json"}), title + "\n" + title + "\n");
      EXPECT_EQ(batch.out, json + "\n" + json + "\n") << c.target;
      if (most) {
        EXPECT_EQ(result.tags.size(), *most) << c.target;
      }
    }
  }
}

// Lines come out whole whatever the blocks they were read in.
TEST(FileInput, GivesEveryLineAcrossBlocks) {
  const std::string longLine(200'000, 'x');
  const std::vector<std::string> cases[] = {
      {"a", "", "b\r"}, {longLine, "after"}, {"", ""}, {"no end"}, {}};
  for (const auto& lines : cases) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    if (lines.size() == 1) text.pop_back();  // a last line without "\n"
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    FileInput input(file, "a file");
    std::vector<std::string> read;
    for (std::string line; input.ReadLine(line);) read.push_back(line);
    std::fclose(file);
    EXPECT_EQ(read, lines);
  }
}

}  // namespace
}  // namespace lumora::cli
