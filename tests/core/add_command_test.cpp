/*
 * Runs the Add command against a fake window and checks the text it writes, the messages it shows
 * and the order of its calls to the window. Most expectations are rebuilt from the same catalogue
 * functions, KeywordTemplate and KeptItems, so a changed keyword list moves both sides together.
 * Literal strings and fixed counts in the later tests pin the catalogue itself and have to be
 * updated when its contents change. The last two tests bypass the command and call SelectedTags
 * and TagText directly.
 */
#include "core/add_command.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/catalogue.h"
#include "core/tag_list.h"
#include "core/texts.h"
#include "fake_front_end.h"

namespace lumora {
namespace {

using testing::FakeFrontEnd;

// The tags of the selected rows in index order: "item title" per kept item.
std::vector<std::u16string> ExpectedTags(const std::set<int>& rows, std::u16string_view title) {
  std::vector<std::u16string> tags;
  for (int index : rows) {
    const auto keywords = KeywordTemplate(index);
    // A row without a template adds no tags, so callers may pass selections that include the
    // heading row.
    if (!keywords) continue;
    for (std::u16string_view item : KeptItems(*keywords)) {
      tags.push_back(std::u16string(item) + u" " + std::u16string(title));
    }
  }
  return tags;
}

// Every tag followed by the separator; with "+" the very last one is dropped.
std::u16string ExpectedText(const std::set<int>& rows, std::u16string_view title,
                            std::u16string_view separator) {
  std::u16string text;
  for (const auto& tag : ExpectedTags(rows, title)) text += tag + std::u16string(separator);
  // Removing one character is enough because this branch runs only when the separator is exactly
  // "+": "a t+b t+" becomes "a t+b t". The empty test matters because pop_back on an empty string
  // is undefined.
  if (separator == u"+" && !text.empty()) text.pop_back();
  return text;
}

// Includes the heading row, so tests using this set also cover skipping it.
std::set<int> AllRows() {
  std::set<int> rows;
  for (int index = 0; index < kCategoryCount; ++index) rows.insert(index);
  return rows;
}

// One input that must be refused. The focus field holds the name of the call the fake records when
// the focus moves, and it is compared with the last entry in its call log.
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

// The first case breaks all three rules at once, yet expects only the title message, which fixes
// the title as the first check. The later cases pass the earlier checks and fail at the separator
// or the selection.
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
  FakeFrontEnd window;
  window.title = c.title;
  window.separator = c.separator;
  window.selected = c.selected;
  // Starting with old text makes the later emptiness check meaningful: it shows that the command
  // cleared the box even though it then refused the input.
  window.output = u"old tags,";
  RunAddCommand(window);

  // Fatal on mismatch, because the next lines index the first message.
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].text, c.message);
  EXPECT_EQ(window.messages[0].icon, c.icon);
  EXPECT_TRUE(window.output.empty());
  // Emptied first, then nothing after the message but the focus move.
  EXPECT_EQ(window.calls.front(), "SetOutputText empty");
  // Guards the subtraction below: size() is unsigned, so with fewer than two calls size() - 2
  // would wrap to a huge index.
  ASSERT_GE(window.calls.size(), 2u);
  EXPECT_EQ(window.calls[window.calls.size() - 2], "ShowMessage");
  EXPECT_EQ(window.calls.back(), c.focus);
}

// GoogleTest builds test names from these strings, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Checks, FailedCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FailedCheck, TitleOfOtherWhitespaceIsNotBlank) {
  FakeFrontEnd window;
  // Only spaces count as a blank title, so a tab passes the check and appears unchanged at the end
  // of each tag. The separator keeps the fake's default, which the expectation takes to be a
  // comma.
  window.title = u"\t";
  window.selected = {9};
  RunAddCommand(window);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.output, ExpectedText({9}, u"\t", u","));
}

TEST(Generation, ChecksThenVisitsRowsInAscendingOrderSkippingTheHeading) {
  FakeFrontEnd window;
  window.title = u"t";
  window.selected = {20, 3, 17};
  RunAddCommand(window);

  std::vector<std::string> visits;
  for (const auto& call : window.calls) {
    if (call.starts_with("IsSelected")) visits.push_back(call);
  }
  std::vector<std::string> expected;
  for (int index = 0; index < kCategoryCount; ++index) {
    if (index != kHeadingRow) expected.push_back("IsSelected " + std::to_string(index));
  }
  // The heading row is selected here as well, but it must not even be queried.
  EXPECT_EQ(visits, expected);
  const std::vector<std::string> start{"SetOutputText empty", "TitleText", "SeparatorText",
                                       "SelectedCount"};
  // Compares only the first four calls: the box is cleared before anything is read, and all the
  // reads precede the row visits.
  EXPECT_TRUE(std::equal(start.begin(), start.end(), window.calls.begin()));
  EXPECT_EQ(window.calls.back(), "SetOutputText");
  EXPECT_EQ(window.output, ExpectedText({3, 20}, u"t", u","));
}

TEST(Generation, HeadingRowAloneGivesEmptyOutputAndNoMessage) {
  FakeFrontEnd window;
  window.title = u"t";
  window.output = u"old";
  // The heading counts as a selection for the check, so no message appears, but it yields no tags.
  window.selected = {kHeadingRow};
  RunAddCommand(window);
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

// With "+" only the final separator goes, so the joins between rows stay. In the case with
// separator "-", the title holds spaces, a plus and a comma of its own, which must come through
// untrimmed, and the closing "-" is kept.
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
  FakeFrontEnd window;
  window.title = c.title;
  window.separator = c.separator;
  window.selected = c.selected;
  RunAddCommand(window);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.output, ExpectedText(c.selected, c.title, c.separator));
}

INSTANTIATE_TEST_SUITE_P(Selections, Selection, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, AllRowsLengthFollowsTheTitleLength) {
  for (std::size_t length : {1u, 5u, 40u}) {
    for (std::u16string_view separator : {u",", u"+"}) {
      FakeFrontEnd window;
      window.title = std::u16string(length, u'x');
      window.separator = separator;
      window.selected = AllRows();
      RunAddCommand(window);
      // Each of the 372 tags adds a space, the title and a separator to its item, hence length +
      // 2; 5280 is the combined length of the items. For length 5 that is 5280 + 372 * 7 = 7884,
      // or 7883 with "+".
      const std::size_t full = 5280 + 372 * (length + 2);
      EXPECT_EQ(window.output.size(), separator == u"+" ? full - 1 : full)
          << length << " " << (separator == u"+");
    }
  }
}

// The longest title a Windows text box is usually given, with every row:
// about 12 million characters, every one in place.
TEST(Generation, LongestTitleWithEveryRow) {
  FakeFrontEnd window;
  window.title = std::u16string(32767, u'x');
  // A title of one repeated letter would hide text shifted by a few places, so every hundredth
  // character differs.
  for (std::size_t i = 0; i < window.title.size(); i += 100) window.title[i] = u'\u0628';
  window.selected = AllRows();
  RunAddCommand(window);
  EXPECT_EQ(window.output.size(), 5280u + 372u * (32767u + 2u));
  // A plain comparison inside EXPECT_TRUE keeps a failure from printing two strings of about 12
  // million characters.
  EXPECT_TRUE(window.output == ExpectedText(AllRows(), window.title, u","));
}

TEST(Generation, PlusNeverFusesTwoCategoriesNorEndsTheText) {
  FakeFrontEnd window;
  window.title = u"t";
  window.separator = u"+";
  window.selected = {0, 1};
  RunAddCommand(window);
  // The last tag of row 0 ("بازي توپ " + title) meets the first of row 1.
  EXPECT_NE(window.output.find(u"بازي توپ  t+برنامه t+"), std::u16string::npos);
  EXPECT_NE(window.output.back(), u'+');
}

TEST(Generation, SecondRunReplacesTheOutput) {
  FakeFrontEnd window;
  window.title = u"t";
  window.selected = {5, 9};
  RunAddCommand(window);
  const std::u16string first = window.output;
  // Runs with the first result still in the box, so appending instead of replacing would double
  // the text.
  RunAddCommand(window);
  EXPECT_EQ(window.output, first);
  EXPECT_EQ(first, ExpectedText({5, 9}, u"t", u","));
}

TEST(Generation, SportHasThirteenTagsTheSecondWithTwoSpaces) {
  FakeFrontEnd window;
  window.title = u"t";
  window.selected = {9};
  RunAddCommand(window);
  // Counting commas counts tags, since the title has none and the last tag is also followed by
  // one.
  EXPECT_EQ(std::count(window.output.begin(), window.output.end(), u','), 13);
  EXPECT_TRUE(window.output.starts_with(u"دانلود خبر t,خبر جديد درباره  t,"));
}

TEST(Generation, RepeatsAcrossCategoriesAreKept) {
  FakeFrontEnd window;
  window.title = u"t";
  window.selected = AllRows();
  RunAddCommand(window);
  std::vector<std::u16string> tags;
  // Each tag is closed by a comma, so the loop leaves no remainder: "a,b," gives "a" and "b", and
  // the next search finds nothing.
  for (std::size_t start = 0, end; (end = window.output.find(u',', start)) != std::u16string::npos;
       start = end + 1) {
    tags.push_back(window.output.substr(start, end - start));
  }
  EXPECT_EQ(tags.size(), 372u);
  // The same tag comes from several rows and must appear eight times; removing duplicates would
  // break this.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), u"دانلود t"), 8);
}

// The boxes are read once per press, however many tags are written.
TEST(Generation, ReadsEachBoxOncePerPress) {
  FakeFrontEnd window;
  window.title = u"t";
  window.selected = AllRows();
  RunAddCommand(window);
  EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "TitleText"), 1);
  EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), "SeparatorText"), 1);
}

// The tags of the rows the window's Add visits: one tag per kept item of
// each selected row, in the command's order.
TEST(TagText, SelectedTagsAreTheCommandsTags) {
  // Row 17 alone must give an empty list, and between 16 and 18 it must leave no gap or extra tag.
  const std::set<int> selections[] = {{0}, {9}, {15, 16}, {17}, {16, 17, 18}, AllRows()};
  for (const std::set<int>& rows : selections) {
    FakeFrontEnd window;
    window.selected = rows;
    std::vector<std::u16string> tags;
    for (const Tag& tag : SelectedTags(window)) {
      tags.push_back(std::u16string(tag.keyword) + u" t");
    }
    EXPECT_EQ(tags, ExpectedTags(rows, u"t")) << rows.size() << " rows";
  }
}

TEST(TagText, KeepsTheJoiningRulesForAnyChoiceOfTags) {
  FakeFrontEnd window;
  window.selected = {0, 1};
  std::vector<Tag> tags = SelectedTags(window);
  // Row 0 supplies 35 tags at indexes 0 to 34 and row 1 the next 25, so 34 and 35 straddle the
  // boundary. The check is fatal because both are indexed below.
  ASSERT_EQ(tags.size(), 35u + 25u);
  // The last of row 0 and the first of row 1: with "+" they stay apart and
  // the text still does not end with "+".
  const std::vector<Tag> two = {tags[34], tags[35]};
  EXPECT_EQ(TagText(two, u"t", u"+"), u"بازي توپ  t+برنامه t");
  EXPECT_EQ(TagText(two, u"t", u","), u"بازي توپ  t,برنامه t,");
  // With no tags there is no separator either, so the result is empty.
  EXPECT_EQ(TagText({}, u"t", u","), u"");
}

}  // namespace
}  // namespace lumora
