/*
 * Checks how tag names are fitted to what WordPress stores, what slug a name gets, and how new tag
 * ids join those a post already has. Most tests build tags from keywords, give them with a title
 * to ForWordPress, and check the names that come back and the counts of changed, shortened and
 * left out tags. SlugOf serves as the measure there: a name fits when its slug is not cut, and two
 * names are one tag when their slugs are equal. PlainProfile applies the same rules step by step,
 * and random texts must give the same result both ways.
 */
#include "core/wordpress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/post_tagger.h"

namespace lumora {
namespace {

// All tags are put in row 0, so those of one list differ by keyword alone.
std::vector<Tag> TagsOf(std::initializer_list<std::u16string_view> keywords) {
  std::vector<Tag> tags;
  for (std::u16string_view keyword : keywords) tags.push_back({0, keyword});
  return tags;
}

// A Persian title of `words` words of six letters: 36 bytes of slug a word.
std::u16string PersianTitle(int words) {
  std::u16string title;
  for (int i = 0; i < words; ++i) {
    if (i) title += u' ';
    title += u"\u0641\u062A\u0648\u0634\u0627\u067E";
    // With its digit a word takes 42 bytes of slug, and 43 with the hyphen before it. The
    // remainder keeps the digit within U+06F0 to U+06F9, so words repeat after ten.
    title += static_cast<char16_t>(u'\u06F0' + i % 10);  // a Persian digit keeps words apart
  }
  return title;
}

struct NameCase {
  const char* why;
  std::u16string_view title;
  std::u16string_view name;  // of the keyword "k"
};

// Cleaning counts as a change, not as shortening. In the octets case "%%4141x" loses "%41" and
// becomes "%41x", which loses "%41" again and leaves "x". The lone surrogate's literal is split in
// two because a hex escape would take the "b" after it as one more digit.
TEST(WordPressProfile, WritesNamesWordPressStoresAsTheyAre) {
  const NameCase cases[] = {
      {"spaces folded and trimmed", u"  a \t b\r\n  c ", u"k a b c"},
      {"a comma splits tags: the Persian comma", u"Tom, Jerry", u"k Tom\u060C Jerry"},
      {"the Persian tag box's delimiter", u"\u06F1\u066C\u06F0\u06F0\u06F0",
       u"k \u06F1\u06F0\u06F0\u06F0"},
      {"entities in the database", u"Tom & Jerry <2>", u"k Tom Jerry 2"},
      {"escaped octets removed, again and again", u"50%20off %%4141x", u"k 50off x"},
      {"control characters", u"a\u0001b\u007Fc", u"k ab\u007Fc"},
      {"a lone surrogate",
       u"a\xD800"
       u"b \U0001F600",
       u"k ab \U0001F600"},
      {"nothing left of the title", u" & ", u"k"},
  };
  for (const NameCase& each : cases) {
    const std::vector<Tag> tags = TagsOf({u"k"});
    const WordPressTags result = ForWordPress(tags, each.title);
    ASSERT_EQ(result.names.size(), 1u) << each.why;
    EXPECT_EQ(result.names[0], each.name) << each.why;
    EXPECT_EQ(result.changed, 1u) << each.why;
    EXPECT_EQ(result.shortened + result.leftOut, 0u) << each.why;
  }
}

TEST(WordPressProfile, KeepsTagsThatFitUnchanged) {
  const std::vector<Tag> tags = TagsOf({u"\u062F\u0627\u0646\u0644\u0648\u062F", u"Download"});
  const std::u16string title =
      u"Photoshop \u06F2\u06F0\u06F2\u06F4 \u0646\u0633\u062E\u0647\u200C\u06CC "
      u"\u062C\u062F\u06CC\u062F";
  // The longer slug is well inside the limit: 36 bytes of keyword, a hyphen and 90 of title make
  // 127. The ZWNJ adds nothing to the slug but must stay in the name.
  const WordPressTags result = ForWordPress(tags, title);
  ASSERT_EQ(result.names.size(), 2u);
  EXPECT_EQ(result.names[0], std::u16string(tags[0].keyword) + u" " + title);
  EXPECT_EQ(result.names[1], u"Download " + title);
  EXPECT_EQ(result.changed + result.shortened + result.leftOut, 0u);
}

TEST(WordPressProfile, CutsTheTitleAfterTheLastWordThatFits) {
  const std::vector<Tag> tags = TagsOf({u"\u062F\u0627\u0646\u0644\u0648\u062F"});  // 36 bytes
  const std::u16string title = PersianTitle(10);
  // The keyword takes 36 bytes and each word 43 with its hyphen: three words make 165, four make
  // 208 and pass 200.
  const WordPressTags result = ForWordPress(tags, title);
  ASSERT_EQ(result.names.size(), 1u);
  EXPECT_EQ(result.shortened, 1u);
  const std::u16string& name = result.names[0];
  EXPECT_FALSE(SlugOf(name).cut);
  // A whole-word start of the title, and one word more would not fit.
  const std::u16string kept = name.substr(tags[0].keyword.size() + 1);
  // The space right after the kept part shows that the cut fell between words and that some of the
  // title was dropped.
  ASSERT_TRUE(title.starts_with(kept));
  ASSERT_EQ(title[kept.size()], u' ');
  const std::size_t next = title.find(u' ', kept.size() + 1);
  EXPECT_TRUE(SlugOf(std::u16string(tags[0].keyword) + u" " + title.substr(0, next)).cut);
  // A cut title does not end in the marks of its last word.
  const std::u16string marked =
      u"\u0641\u062A\u0648\u0634\u0627\u067E\u060C ( " + std::u16string(40, u'\u0641');
  // The 40 letters would take 240 bytes, so the last word goes. "(" leaves nothing in a slug and
  // goes too, and then the Persian comma is trimmed from the word before it.
  EXPECT_EQ(ForWordPress(tags, marked).names[0].back(), u'\u067E');
}

TEST(WordPressProfile, CutsNamesPastTheDatabasesCharacters) {
  // 25 words of ten characters: a short slug, but 275 characters.
  std::u16string title;
  for (int i = 0; i < 25; ++i) title += u"a!!!!!!!!! ";
  const std::vector<Tag> tags = TagsOf({u"k"});
  // Eighteen whole words make 2 + 18 * 10 + 17 = 199 characters, and a nineteenth would make 210.
  // Trimming the nine marks of the eighteenth leaves 190. The slug of the whole name would be just
  // 51 bytes.
  const WordPressTags result = ForWordPress(tags, title);
  ASSERT_EQ(result.names.size(), 1u);
  EXPECT_EQ(result.shortened, 1u);
  // "k ", 17 words and spaces, and the 18th without its marks.
  EXPECT_EQ(result.names[0].size(), 2u + 10 * 17 + 17 + 1);
}

TEST(WordPressProfile, LeavesOutWhatCannotFitOrIsAnEarlierTag) {
  const std::u16string longKeyword = PersianTitle(6);  // 6 * 42 bytes: never fits
  const std::vector<Tag> tags =
      TagsOf({u"Download", u"download",  // one tag to WordPress: letter case
              u"\u0646\u0631\u0645\u200C\u0627\u0641\u0632\u0627\u0631",  // with a ZWNJ
              u"\u0646\u0631\u0645\u0627\u0641\u0632\u0627\u0631",        // the same without
              longKeyword, u"\u00C9cole", u"ecole"});                     // accents
  // Of tags with equal slugs the first in the list stays, so "Download" wins over "download".
  // Three such repeats and the long keyword make the four left out.
  const WordPressTags result = ForWordPress(tags, u"x");
  const std::vector<std::u16string> expected = {
      u"Download x", u"\u0646\u0631\u0645\u200C\u0627\u0641\u0632\u0627\u0631 x", u"\u00C9cole x"};
  EXPECT_EQ(result.names, expected);
  EXPECT_EQ(result.leftOut, 4u);
  // A title with no word to keep leaves the long tag out too.
  EXPECT_TRUE(ForWordPress(TagsOf({u"k"}), std::u16string(300, u'\u0641')).names.empty());
}

TEST(WordPressProfile, KeepsEveryBuiltInTagThatFitsForAShortTitle) {
  // Six letters: the longest keywords pass 200 bytes; the rest stay whole.
  std::vector<Tag> tags;
  for (int row = 0; row < kCategoryCount; ++row) {
    if (auto keywords = KeywordTemplate(row)) {
      ForEachKeptItem(*keywords, [&](std::u16string_view item) { tags.push_back({row, item}); });
    }
  }
  // One word of 36 bytes, so a keyword whose slug passes 163 bytes cannot fit, and there is no
  // shorter title to fall back on.
  const std::u16string title = u"\u0641\u062A\u0648\u0634\u0627\u067E";
  const WordPressTags result = ForWordPress(tags, title);
  std::set<std::string> slugs;
  std::size_t fitting = 0;
  for (const Tag& tag : tags) {
    // Some keywords hold runs of spaces, which WordPress folds.
    std::u16string name;
    // Drops leading spaces and keeps one of each run: "a  b" becomes "a b".
    for (char16_t unit : std::u16string(tag.keyword) + u" " + title) {
      if (unit != u' ' || (!name.empty() && name.back() != u' ')) name.push_back(unit);
    }
    const WordPressSlug slug = SlugOf(name);
    // A cut slug is not entered in the set, as the insertion runs for uncut ones alone. A slug
    // seen before belongs to an earlier tag, whose name is the one to expect.
    if (slug.cut || !slugs.insert(slug.text).second) continue;
    ++fitting;
    EXPECT_NE(std::find(result.names.begin(), result.names.end(), name), result.names.end());
  }
  // Shows that at least one keyword took the skipping path above.
  EXPECT_LT(fitting, tags.size());
  for (const std::u16string& name : result.names) EXPECT_FALSE(SlugOf(name).cut);
}

// The profile's rules written plainly over SlugOf, for texts that need no
// cleaning: the prepared profile must give the same names.
WordPressTags PlainProfile(std::span<const Tag> tags, std::u16string_view title) {
  // A name fits within 200 characters and an uncut slug. Low surrogates are not counted, so a pair
  // is one character: U+1F600 is two units but counts once.
  const auto fits = [](std::u16string_view name) {
    std::size_t characters = 0;
    for (char16_t unit : name) characters += unit < 0xDC00 || unit > 0xDFFF;
    return characters <= 200 && !SlugOf(name).cut;
  };
  // The space goes in when both sides have text, so an empty keyword gives the bare title.
  const auto join = [](std::u16string_view keyword, std::u16string_view part) {
    std::u16string name(keyword);
    if (!name.empty() && !part.empty()) name += u' ';
    return name + std::u16string(part);
  };
  std::vector<std::size_t> wordEnds;  // after words a slug keeps something of
  // Without a further space the end is the title's size, and the next start passes it and ends the
  // loop. "ab ( cd" gives the ends 2 and 7: "(" has no slug and adds none.
  for (std::size_t start = 0; start <= title.size();) {
    std::size_t end = std::min(title.find(u' ', start), title.size());
    if (!SlugOf(title.substr(start, end - start)).text.empty()) wordEnds.push_back(end);
    start = end + 1;
  }
  WordPressTags result;
  std::set<std::string> slugs;
  for (const Tag& tag : tags) {
    std::u16string name = join(tag.keyword, title);
    const bool shortened = !fits(name);
    if (shortened) {
      std::size_t end = 0;
      // The ends rise, so the last one that fits is the longest. Zero can mean "none", since a
      // recorded end follows a word that is not empty.
      for (std::size_t wordEnd : wordEnds) {
        if (fits(join(tag.keyword, title.substr(0, wordEnd)))) end = wordEnd;
      }
      if (end == 0) {
        ++result.leftOut;
        continue;
      }
      // Takes marks off the end one unit at a time: the five listed ones and those that leave no
      // slug. A low surrogate stops it, because half a pair cannot be judged alone.
      while (end > 0 && !(title[end - 1] >= 0xDC00 && title[end - 1] <= 0xDFFF) &&
             (std::u16string_view(u"\u060C\u061B\u061F\u066B\u06D4").find(title[end - 1]) !=
                  std::u16string_view::npos ||
              SlugOf(title.substr(end - 1, 1)).text.empty())) {
        --end;
      }
      name = join(tag.keyword, title.substr(0, end));
    }
    std::string slug = SlugOf(name).text;
    // Names without a slug would otherwise all count as one tag. Slugs hold no spaces, so this key
    // cannot equal a real one.
    if (slug.empty()) slug = "empty " + std::string(name.begin(), name.end());
    if (name.empty() || !slugs.insert(slug).second) {
      ++result.leftOut;
      continue;
    }
    // Counted after the repeat check: a shortened name that turns out to be a repeat counts as
    // left out and not as shortened. The changed count is not filled in here, and the random test
    // does not compare it.
    result.shortened += shortened;
    result.names.push_back(name);
  }
  return result;
}

TEST(WordPressProfile, GivesWhatItsRulesGiveOverRandomTitles) {
  // Texts the profile does not clean: single spaces, no "&", "<", ">", ",".
  constexpr std::u16string_view kPool =
      u"\u0627\u0628\u067E\u062A\u0646\u0648\u0647\u06CC\u064A\u06A9\u200C\u060C\u061F"
      u"\u06F1\u06F2abcXYZ019\u00C9\u00E6\u0130\u03A3-._:()!?'\"/%\u00A0\u2013\u00AB\u00D7";
  constexpr std::u16string_view kPieces[] = {u"\U0001F600", u"---ab---", u"--",
                                             u"\u0641\u062A\u0648\u0634\u0627\u067E"};
  std::mt19937 random(15);
  // Makes up to most - 1 draws. A space is added neither first nor after another space, and those
  // at the end are removed, which keeps the text free of what the profile would fold.
  const auto text = [&](std::size_t most) {
    std::u16string made;
    const std::size_t length = random() % most;
    for (std::size_t k = 0; k < length; ++k) {
      if (random() % 8 == 0 && !made.empty() && made.back() != u' ') {
        made += u' ';
      } else if (random() % 20 == 0) {
        made += kPieces[random() % std::size(kPieces)];
      } else {
        made += kPool[random() % kPool.size()];
      }
    }
    while (!made.empty() && made.back() == u' ') made.pop_back();
    // No "%" before two hex digits: WordPress takes those out of names.
    const auto hex = [](char16_t unit) { return unit < 0x80 && std::isxdigit(unit); };
    // A "%" that stays must be stepped over, or the search would find it again without end. "%%41"
    // becomes "%!41": the first sign has no two hex digits after it, the second has. The check
    // against 0x80 keeps isxdigit to values it accepts.
    for (std::size_t at = made.find(u'%'); at != std::u16string::npos; at = made.find(u'%', at)) {
      if (at + 2 < made.size() && hex(made[at + 1]) && hex(made[at + 2])) {
        made[at] = u'!';
      } else {
        ++at;
      }
    }
    return made;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::u16string> keywords;
    for (int k = 0; k < 12; ++k) keywords.push_back(text(k % 3 == 0 ? 40 : 12));
    // This tag meets the same fate as the first or repeats its slug, so each round leaves out at
    // least one tag.
    keywords.push_back(keywords[0]);  // a repeat
    std::vector<Tag> tags;
    for (const std::u16string& keyword : keywords) tags.push_back({0, keyword});
    // Odd rounds have titles of up to 89 draws, which often need cutting, and even rounds up to
    // 29.
    const std::u16string title = text(round % 2 ? 90 : 30);
    const WordPressTags expected = PlainProfile(tags, title);
    const WordPressTags got = ForWordPress(tags, title);
    ASSERT_EQ(got.names, expected.names) << "round " << round;
    ASSERT_EQ(got.shortened, expected.shortened) << "round " << round;
    ASSERT_EQ(got.leftOut, expected.leftOut) << "round " << round;
  }
}

struct SlugCase {
  std::u16string_view name;
  std::string_view slug;
};

// A few of WordPress's own answers; tests/wordpress holds the slugs to
// WordPress over thousands of names.
TEST(WordPressSlug, IsWordPresssSanitizeTitle) {
  const SlugCase cases[] = {
      {u"Tom & Jerry", "tom-jerry"},
      {u"\u00C9COLE d\u2019\u00E9t\u00E9", "ecole-dete"},
      {u"\u0646\u0631\u0645\u200C\u0627\u0641\u0632\u0627\u0631",
       "%d9%86%d8%b1%d9%85%d8%a7%d9%81%d8%b2%d8%a7%d8%b1"},
      {u"<b>bold</b> 3.5 / x", "bold-3-5-x"},
      {u"\u0130stanbul \u0391\u0392", "istanbul-%ce%b1%ce%b2"},
  };
  // Bytes outside ASCII appear as lower-case percent octets, three characters for each byte, which
  // is why Persian names reach the limit so soon.
  for (const SlugCase& each : cases) EXPECT_EQ(SlugOf(each.name).text, each.slug);
}

TEST(TagsAfterAdding, KeepsThePostsOwnFirstAndAddsEachNewTagOnce) {
  struct Case {
    const char* why;
    std::vector<long long> own, lumoras, after;
  };
  const Case cases[] = {
      {"a post without tags", {}, {7, 3}, {7, 3}},
      {"the post's own first, in their order", {9, 2}, {7, 3}, {9, 2, 7, 3}},
      {"a tag the post has is not added again", {9, 3}, {7, 3, 5}, {9, 3, 7, 5}},
      {"two names of one tag add it once", {}, {4, 8, 4}, {4, 8}},
      {"nothing new", {5, 6}, {6, 5}, {5, 6}},
  };
  for (const Case& c : cases) {
    // The lists are compared in order, so an id moved within the post's own tags fails as much as
    // a missing one.
    EXPECT_EQ(TagsAfterAdding(c.own, c.lumoras), c.after) << c.why;
  }
}

}  // namespace
}  // namespace lumora
