/*
 * Checks the built-in category table against figures kept here, and checks how typed text is
 * matched to a row. One helper splits the templates at "+", and the results are compared by
 * length, item count and the places of odd items, so a lost or moved separator shows up without
 * the texts being repeated. Lookup is tested from two sides: chosen spellings that must or must
 * not match, and each row's own two names, which must lead back to it.
 */
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/letters.h"

namespace lumora {
namespace {

// Keeps empty items, so "a++b" gives "a", "" and "b", and an empty text gives one empty item. The
// items are views into the text passed in, which must outlive them.
std::vector<std::u16string_view> Items(std::u16string_view keywords) {
  std::vector<std::u16string_view> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = keywords.find(u'+', start);
    // With "ab+c" the first pass takes 2 units from 0, the second starts at 3, finds no "+" and
    // takes the rest.
    items.push_back(keywords.substr(start, end == keywords.npos ? keywords.npos : end - start));
    if (end == keywords.npos) return items;
    start = end + 1;
  }
}

// Lengths are in UTF-16 code units and include separators and spaces. Tags are the items that are
// not empty: row 2 has 35 items, item 21 is empty, so 34 tags.
struct RowFigures {
  int index;
  std::u16string_view displayText;
  std::size_t templateLength;
  std::size_t items;
  std::size_t tags;
  std::vector<std::size_t> itemsWithEdgeSpace;  // item numbers, from 1
  std::vector<std::size_t> emptyItems;
};

// Figures that can be checked independently of the template texts.
const std::vector<RowFigures> kFigures{
    {0, u"بازي", 417, 35, 35, {4, 7, 8, 10, 11, 12, 13, 14, 15, 17, 21, 26, 27, 28, 29, 35}, {}},
    {1, u"نرم افزار", 362, 25, 25, {4, 7, 8, 13, 14, 16, 18, 22}, {}},
    {2, u"فيلم", 515, 35, 34, {11, 12, 14, 18, 35}, {21}},
    {3, u"ترانه", 282, 18, 18, {8, 9, 10, 11, 12, 13}, {}},
    {4, u"تيتراژ", 364, 19, 19, {10}, {}},
    {5, u"کاربردي", 218, 12, 12, {6, 7}, {}},
    {6, u"اس ام اس", 191, 14, 14, {9, 11, 13}, {}},
    {7, u"عکس", 194, 15, 15, {13}, {}},
    {8, u"اخبار", 274, 25, 25, {10}, {}},
    {9, u"ورزش", 147, 13, 13, {2}, {}},
    {10, u"کليپ", 190, 14, 14, {}, {}},
    {11, u"برنامه موبايل", 248, 17, 17, {}, {}},
    {12, u"بازي موبايل", 318, 16, 16, {15}, {}},
    {13, u"تم موبايل", 196, 14, 14, {}, {}},
    {14, u"قالب يا پوسته", 376, 20, 20, {}, {}},
    {15, u"آبديت Anti-virus", 142, 15, 14, {5}, {2}},
    {16, u"انميشن", 246, 16, 15, {}, {2}},
    {17, u"----فروشگاه----", 0, 0, 0, {}, {}},  // heading row: no template
    {18, u"فروش CD/DVD", 299, 21, 21, {16, 21}, {}},
    {19, u"لوازم خانگي", 278, 16, 15, {7, 8}, {1}},
    {20, u"لوازم آرايشي", 380, 17, 16, {7, 8}, {1}},
};

TEST(Catalogue, EveryRowHasItsTextAndTemplateFigures) {
  // The loop walks the figures, not the catalogue, so without this a category lacking figures
  // would go unchecked.
  ASSERT_EQ(kFigures.size(), static_cast<std::size_t>(kCategoryCount));
  for (const RowFigures& row : kFigures) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(DisplayText(row.index), row.displayText);
    const auto keywords = KeywordTemplate(row.index);
    if (row.index == kHeadingRow) {
      EXPECT_FALSE(keywords.has_value());
      continue;
    }
    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(keywords.has_value());
    EXPECT_EQ(keywords->size(), row.templateLength);
    const auto items = Items(*keywords);
    EXPECT_EQ(items.size(), row.items);
    std::vector<std::size_t> edgeSpace, empty;
    for (std::size_t n = 0; n < items.size(); ++n) {
      // Tested first, since front() and back() are undefined on an empty view.
      if (items[n].empty()) {
        empty.push_back(n + 1);
      } else if (items[n].front() == u' ' || items[n].back() == u' ') {
        edgeSpace.push_back(n + 1);
      }
    }
    EXPECT_EQ(items.size() - empty.size(), row.tags);
    EXPECT_EQ(edgeSpace, row.itemsWithEdgeSpace);
    EXPECT_EQ(empty, row.emptyItems);
  }
}

// Agrees with the row figures: the template lengths add up to 5637, and 377 items in 20 templates
// need 357 separators, which leaves 5280.
TEST(Catalogue, TotalsOverAllTemplates) {
  std::size_t items = 0, tags = 0, keptLength = 0;
  for (int index = 0; index < kCategoryCount; ++index) {
    const auto keywords = KeywordTemplate(index);
    if (!keywords) continue;
    for (std::u16string_view item : Items(*keywords)) {
      ++items;
      if (item.empty()) continue;
      ++tags;
      // Edge spaces count too, as items are not trimmed.
      keptLength += item.size();
    }
  }
  EXPECT_EQ(items, 377u);
  EXPECT_EQ(tags, 372u);
  // The constant of the all-rows length 5280 + 372 x (L + 2).
  EXPECT_EQ(keptLength, 5280u);
}

// Texts use yeh U+064A, kaf U+06A9 and ASCII digits only, and no invisible,
// control or quoting character; templates never end with "+" and no item is
// spaces only.
TEST(Catalogue, TextsUseOnlyTheProductsCharacters) {
  const auto allowed = [](char16_t c, bool isTemplate) {
    if (c == u'+') return isTemplate;
    if (c == u'/') return !isTemplate;
    if (c == u' ' || c == u'-') return true;
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
      return true;
    // The five single code points are Persian letters outside the basic range. Farsi yeh U+06CC is
    // not among them, so it fails the test.
    const bool arabicLetter = (c >= 0x0621 && c <= 0x064A) || c == 0x067E || c == 0x0686 ||
                              c == 0x0698 || c == 0x06A9 || c == 0x06AF;
    return arabicLetter && c != 0x0643;  // Arabic kaf is never used
  };
  for (int index = 0; index < kCategoryCount; ++index) {
    SCOPED_TRACE(index);
    // The cast prints a code unit as a number, in hex as code points are written.
    for (char16_t c : DisplayText(index)) EXPECT_TRUE(allowed(c, false)) << std::hex << int(c);
    const auto keywords = KeywordTemplate(index);
    if (!keywords) continue;
    for (char16_t c : *keywords) EXPECT_TRUE(allowed(c, true)) << std::hex << int(c);
    EXPECT_NE(keywords->back(), u'+');
    for (std::u16string_view item : Items(*keywords)) {
      EXPECT_TRUE(item.empty() || item.find_first_not_of(u' ') != item.npos);
    }
  }
}

// A name as a person types it finds its row; the shown texts stay built-in.
struct NameCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::u16string_view typed;
  std::optional<int> row;
};
// GoogleTest finds this by argument-dependent lookup and shows the name in place of the struct's
// raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FindCategoryByName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FindCategoryByName, AnswersWithTheRow) {
  EXPECT_EQ(FindCategory(GetParam().typed), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FindCategoryByName,
    ::testing::Values(
        NameCase{"Index", u"9", 9}, NameCase{"IndexWithLeadingZero", u"05", 5},
        NameCase{"LastIndex", u"20", 20}, NameCase{"IndexPastTheEnd", u"21", std::nullopt},
        NameCase{"ThreeDigits", u"002", std::nullopt}, NameCase{"BuiltInText", u"فيلم", 2},
        NameCase{"FarsiYeh", u"فیلم", 2},     // U+06CC
        NameCase{"AlefMaksura", u"فىلم", 2},  // U+0649
        NameCase{"ArabicKaf", u"كليپ", 10},   // U+0643
        NameCase{"ZeroWidthNonJoiner", u"نرم\u200Cافزار", 1},
        NameCase{"FarsiYehAtTheEnd", u"لوازم خانگی", 19},
        NameCase{"HeadingRow", u"----فروشگاه----", kHeadingRow},
        NameCase{"LatinInText", u"فروش cd/dvd", std::nullopt},  // only English names ignore case
        NameCase{"EnglishName", u"films", 2}, NameCase{"EnglishAnyCase", u"Mobile-GAMES", 12},
        NameCase{"EnglishWithDigitsAndDash", u"CD-DVD", 18},
        NameCase{"PartOfAName", u"film", std::nullopt},
        NameCase{"NameWithSpace", u"films ", std::nullopt}, NameCase{"Empty", u"", std::nullopt},
        NameCase{"NonBreakingSpaceIsNoSpace", u"نرم\u00A0افزار", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, EveryRowHasItsOwnEnglishName) {
  const char* const names[] = {
      "games",        "software",      "films",     "songs",     "title-music", "utilities",
      "sms",          "pictures",      "news",      "sport",     "clips",       "mobile-apps",
      "mobile-games", "mobile-themes", "templates", "antivirus", "animation",   "shop",
      "cd-dvd",       "household",     "cosmetics"};
  // The names stand in row order, and a new category needs one here too, or the read runs past the
  // array.
  for (int index = 0; index < kCategoryCount; ++index) {
    EXPECT_EQ(EnglishName(index), names[index]);
    // Each row answers to its own name and its own display text.
    const std::string_view english = EnglishName(index);
    // Widening char by char is enough because the names are ASCII. If two rows shared a name, one
    // of them would get the other's index and fail.
    EXPECT_EQ(FindCategory(std::u16string(english.begin(), english.end())), index);
    EXPECT_EQ(FindCategory(DisplayText(index)), index);
  }
}

TEST(PersianLetters, MapsYehAlefMaksuraAndKafOnly) {
  std::u16string text = u"\u064A\u0649\u0643\u06CC\u06A9 aZ\u200C\U0001F600";
  UsePersianLetters(text);
  EXPECT_EQ(text, u"\u06CC\u06CC\u06A9\u06CC\u06A9 aZ\u200C\U0001F600");
  // Every other code unit stays, whatever it is.
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    const auto c = static_cast<char16_t>(unit);
    if (c != 0x064A && c != 0x0649 && c != 0x0643) {
      // ASSERT stops at the first wrong unit instead of reporting up to 65,533 of them.
      ASSERT_EQ(PersianLetter(c), c);
    }
  }
}

}  // namespace
}  // namespace lumora
