/*
 * Runs the generation command against a fake window, then compares the text it leaves there and
 * the log of calls it made with what is expected. The expected text is built here separately, by
 * splitting each row's keyword template on "+" and adding title and separator, so it shares the
 * catalogue data with the command but not the joining code. Exact counts and lengths in some tests
 * pin down that data as well. Bad input and valid selections each have a parameterised test, and
 * the last two tests tie SelectedTags and TagText to the same joining rules.
 */
#include "tags/generation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_window.h"
#include "tags/catalogue.h"

namespace lumora {
namespace {

using testing::FakeWindow;

// The tags of the selected rows in index order: "item title" per kept item.
std::vector<std::u16string> ExpectedTags(const std::set<int>& rows, std::u16string_view title) {
  std::vector<std::u16string> tags;
  for (int index : rows) {
    const auto keywords = KeywordTemplate(index);
    // A row without a template adds nothing, so a selection may include the heading row without
    // changing the expected text.
    if (!keywords) continue;
    std::size_t start = 0;
    while (start <= keywords->size()) {
      // Past the last "+", find returns npos and min turns it into the template's end; start then
      // becomes size + 1 and the loop stops. "a++b" gives the pieces 0-1, 2-2 and 3-4, and the
      // empty middle one makes no tag.
      std::size_t end = std::min(keywords->find(u'+', start), keywords->size());
      if (end > start) {
        tags.push_back(std::u16string(keywords->substr(start, end - start)) + u" " +
                       std::u16string(title));
      }
      start = end + 1;
    }
  }
  return tags;
}

// Every tag followed by the separator; with "+" the very last one is dropped.
std::u16string ExpectedText(const std::set<int>& rows, std::u16string_view title,
                            std::u16string_view separator) {
  std::u16string text;
  for (const auto& tag : ExpectedTags(rows, title)) text += tag + std::u16string(separator);
  // One pop removes just the final separator, so a title's own "+" survives: with title "x+" the
  // text ends in "x++" before the pop and "x+" after. The empty check is needed because a
  // selection of the heading row alone arrives here with no tags, and pop_back on an empty string
  // is undefined.
  if (separator == u"+" && !text.empty()) text.pop_back();
  return text;
}

std::set<int> AllRows() {
  std::set<int> rows;
  for (int index = 0; index < kCategoryCount; ++index) rows.insert(index);
  return rows;
}

// One input that must be refused, with the message and icon it should show. focus is the name of
// the focus call as the fake logs it, so it is compared with the last entry in calls.
struct CheckCase {
  const char* name;
  std::u16string_view title;
  std::u16string_view separator;
  std::set<int> selected;
  std::u16string_view message;
  MessageIcon icon;
  const char* focus;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The first case breaks all three rules at once and expects the title message, which fixes the
// title check as the first. The others break one rule each, so their message can come from that
// check alone.
const CheckCase kCheckCases[] = {
    {"EmptyTitleAndSeparator",
     u"",
     u"",
     {},
     kMessageNoTitle,
     MessageIcon::Exclamation,
     "FocusTitle"},
    {"TitleOfSpaces", u"   ", u",", {0}, kMessageNoTitle, MessageIcon::Exclamation, "FocusTitle"},
    {"EmptySeparator",
     u"t",
     u"",
     {0},
     kMessageNoSeparator,
     MessageIcon::Exclamation,
     "FocusSeparator"},
    {"SeparatorOfOneSpace",
     u"t",
     u" ",
     {0},
     kMessageNoSeparator,
     MessageIcon::Exclamation,
     "FocusSeparator"},
    {"NoRowSelected", u"t", u",", {}, kMessageNoCategory, MessageIcon::None, "FocusCategoryList"},
};

class FailedCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FailedCheck, ShowsOnlyTheFirstMessageAndMovesTheFocus) {
  const CheckCase& c = GetParam();
  FakeWindow window;
  window.title = c.title;
  window.separator = c.separator;
  window.selected = c.selected;
  // Old text is put in first so that the empty output checked below proves the command cleared it.
  window.output = u"old tags,";
  RunGenerationCommand(window);

  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, c.message);
  EXPECT_EQ(window.messages[0].icon, c.icon);
  EXPECT_TRUE(window.output.empty());
  // Emptied first, then nothing after the message but the focus move.
  EXPECT_EQ(window.calls.front(), "SetOutputText empty");
  // The size is unsigned, so with fewer than two calls the index below would wrap around.
  ASSERT_GE(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[window.calls.size() - 2], "ShowMessage");
  EXPECT_EQ(window.calls.back(), c.focus);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which limits what the name field of a case may hold.
INSTANTIATE_TEST_SUITE_P(Checks, FailedCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FailedCheck, TitleOfOtherWhitespaceIsNotBlank) {
  FakeWindow window;
  window.title = u"\t";
  // The separator stays at the fake's default, which the expected text takes to be a comma.
  window.selected = {9};
  RunGenerationCommand(window);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.output, ExpectedText({9}, u"\t", u","));
}

TEST(Generation, ChecksThenVisitsRowsInAscendingOrderSkippingTheHeading) {
  FakeWindow window;
  window.title = u"t";
  // Row 17 is selected too but missing from the expected output below, since it is the heading;
  // the command must not even ask whether it is selected.
  window.selected = {20, 3, 17};
  RunGenerationCommand(window);

  std::vector<std::string> visits;
  for (const auto& call : window.calls) {
    if (call.starts_with("IsSelected")) visits.push_back(call);
  }
  std::vector<std::string> expected;
  for (int index = 0; index < kCategoryCount; ++index) {
    if (index != kHeadingRow) expected.push_back("IsSelected " + std::to_string(index));
  }
  EXPECT_EQ(visits, expected);
  const std::vector<std::string> start{"SetOutputText empty", "TitleText", "SeparatorText",
                                       "SelectedCount"};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), window.calls.begin()));
  EXPECT_EQ(window.calls.back(), "SetOutputText");
  EXPECT_EQ(window.output, ExpectedText({3, 20}, u"t", u","));
}

// The heading counts as a selected row, so the check for an empty selection passes, yet it has no
// tags to give. The result is cleared output without a message.
TEST(Generation, HeadingRowAloneGivesEmptyOutputAndNoMessage) {
  FakeWindow window;
  window.title = u"t";
  window.output = u"old";
  window.selected = {kHeadingRow};
  RunGenerationCommand(window);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_TRUE(window.output.empty());
}

struct SelectionCase {
  const char* name;
  std::set<int> selected;
  std::u16string_view title;
  std::u16string_view separator;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

const SelectionCase kSelectionCases[] = {
    {"SongsOnly", {3}, u"t", u","},
    {"HeadingWithOthersIsIgnored", {1, 17, 19}, u"t", u","},
    {"PlusJoinsBlocksWithOnePlus", {0, 2, 15}, u"t", u"+"},
    {"PlusSingleRow", {16}, u"t", u"+"},
    {"TitleWithSpacesAndSeparators", {4, 18}, u" a+b, ", u"-"},
    {"PersianTitle", {8, 11}, u"فيلم", u"،"},
    {"AllRowsComma", AllRows(), u"title", u","},
    {"AllRowsPlus", AllRows(), u"title", u"+"},
};

class Selection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selection, GivesEveryTagOfTheSelectedRowsInIndexOrder) {
  const SelectionCase& c = GetParam();
  FakeWindow window;
  window.title = c.title;
  window.separator = c.separator;
  window.selected = c.selected;
  RunGenerationCommand(window);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.output, ExpectedText(c.selected, c.title, c.separator));
}

INSTANTIATE_TEST_SUITE_P(Selections, Selection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, AllRowsLengthFollowsTheTitleLength) {
  for (std::size_t length : {1u, 5u, 40u}) {
    for (std::u16string_view separator : {u",", u"+"}) {
      FakeWindow window;
      window.title = std::u16string(length, u'x');
      window.separator = separator;
      window.selected = AllRows();
      RunGenerationCommand(window);
      // Each of the 372 tags adds the title, one space and one separator to its keyword, and the
      // keywords together hold 5280 characters. A title of length 1 gives 5280 + 372 * 3 = 6396,
      // or 6395 with "+", where the last separator is dropped.
      const std::size_t full = 5280 + 372 * (length + 2);
      EXPECT_EQ(window.output.size(), separator == u"+" ? full - 1 : full)
          << length << " " << (separator == u"+");
    }
  }
}

// The longest title a Windows text box is usually given, with every row:
// about 12 million characters, every one in place.
TEST(Generation, LongestTitleWithEveryRow) {
  FakeWindow window;
  window.title = std::u16string(32767, u'x');
  for (std::size_t i = 0; i < window.title.size(); i += 100) window.title[i] = u'\u0628';
  window.selected = AllRows();
  RunGenerationCommand(window);
  EXPECT_EQ(window.output.size(), 5280u + 372u * (32767u + 2u));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both huge strings on a failure.
  EXPECT_TRUE(window.output == ExpectedText(AllRows(), window.title, u","));
}

TEST(Generation, PlusNeverFusesTwoCategoriesNorEndsTheText) {
  FakeWindow window;
  window.title = u"t";
  window.separator = u"+";
  window.selected = {0, 1};
  RunGenerationCommand(window);
  // The last tag of row 0 ("بازي توپ " + title) meets the first of row 1.
  EXPECT_NE(window.output.find(u"بازي توپ  t+برنامه t+"), std::u16string::npos);
  EXPECT_NE(window.output.back(), u'+');
}

TEST(Generation, SecondRunReplacesTheOutput) {
  FakeWindow window;
  window.title = u"t";
  window.selected = {5, 9};
  RunGenerationCommand(window);
  const std::u16string first = window.output;
  RunGenerationCommand(window);
  EXPECT_EQ(window.output, first);
  // Checking the first run against the expected text rules out two runs that agree only because
  // both are wrong.
  EXPECT_EQ(first, ExpectedText({5, 9}, u"t", u","));
}

TEST(Generation, SportHasThirteenTagsTheSecondWithTwoSpaces) {
  FakeWindow window;
  window.title = u"t";
  window.selected = {9};
  RunGenerationCommand(window);
  // Neither title nor keywords hold a comma here, so the commas count the tags.
  EXPECT_EQ(std::count(window.output.begin(), window.output.end(), u','), 13);
  EXPECT_TRUE(window.output.starts_with(u"دانلود خبر t,خبر جديد درباره  t,"));
}

TEST(Generation, RepeatsAcrossCategoriesAreKept) {
  FakeWindow window;
  window.title = u"t";
  window.selected = AllRows();
  RunGenerationCommand(window);
  std::vector<std::u16string> tags;
  // A comma follows the last tag too, so the loop collects it before find fails: "a t,b t," gives
  // "a t" and "b t", then stops.
  for (std::size_t start = 0, end; (end = window.output.find(u',', start)) != std::u16string::npos;
       start = end + 1) {
    tags.push_back(window.output.substr(start, end - start));
  }
  EXPECT_EQ(tags.size(), 372u);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), u"دانلود t"), 8);
}

// The tags and text that the command-line tool and the page build from: for
// every selection and separator, the Add command's own text.
TEST(TagText, IsTheAddCommandsTextForEverySelection) {
  // {17} is the heading alone and must give no tags and empty text; {16, 17, 18} puts it between
  // two rows that do have tags.
  const std::set<int> selections[] = {{0}, {9}, {15, 16}, {0, 1}, {17}, {16, 17, 18}, AllRows()};
  for (const std::set<int>& rows : selections) {
    for (std::u16string_view separator : {u",", u"+", u"-"}) {
      for (std::u16string_view title : {u"t", u" a+b ", u"x+"}) {
        FakeWindow window;
        window.title = title;
        window.separator = separator;
        window.selected = rows;
        RunGenerationCommand(window);
        const std::vector<Tag> tags = SelectedTags(window);
        EXPECT_EQ(TagText(tags, title, separator), window.output)
            << rows.size() << " rows, separator " << char(separator[0]);
        EXPECT_EQ(tags.size(), ExpectedTags(rows, title).size());
      }
    }
  }
}

TEST(TagText, KeepsTheJoiningRulesForAnyChoiceOfTags) {
  FakeWindow window;
  window.selected = {0, 1};
  std::vector<Tag> tags = SelectedTags(window);
  // Row 0 gives 35 tags and row 1 gives 25, so indexes 34 and 35 below sit on either side of the
  // row boundary. This must stop the test on a mismatch, as those indexes could otherwise be out
  // of range.
  ASSERT_EQ(tags.size(), 35u + 25u);
  // The last of row 0 and the first of row 1: with "+" they stay apart and
  // the text still does not end with "+".
  const std::vector<Tag> two = {tags[34], tags[35]};
  EXPECT_EQ(TagText(two, u"t", u"+"), u"بازي توپ  t+برنامه t");
  EXPECT_EQ(TagText(two, u"t", u","), u"بازي توپ  t,برنامه t,");
  EXPECT_EQ(TagText({}, u"t", u","), u"");
}

}  // namespace
}  // namespace lumora
