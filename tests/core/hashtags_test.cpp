// The hashtag and YouTube destinations: each rule on a small keyword list,
// through the pipeline as every front end runs it.
#include "core/hashtags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pipeline.h"

namespace lumora {
namespace {

struct Made {
  std::vector<std::u16string> names;
  std::u16string text;
  TagCounts counts;
};

// The tags of one row holding these "+"-separated keywords.
Made Tags(Destination destination, std::u16string_view keywords, std::u16string_view title,
          std::optional<std::size_t> maxTags = std::nullopt) {
  const CatalogueRow rows[] = {{u"row", "", keywords}};
  const Catalogue catalogue(rows);
  TagRequest request;
  request.catalogue = &catalogue;
  request.rows = {0};
  request.destination = destination;
  request.maxTags = maxTags;
  TagPipeline pipeline(request);
  const TagResult& result = pipeline.Run(title);
  EXPECT_FALSE(result.failed);
  Made run{{}, pipeline.Text(), result.counts};
  for (const NamedTag& tag : result.tags) {
    std::u16string name;
    WriteName(tag, [&](std::u16string_view piece) { name.append(piece); });
    run.names.push_back(name);
  }
  return run;
}

// A title of `words` Latin words of nine letters: ten characters a word.
std::u16string LongTitle(int words) {
  std::u16string title;
  for (int i = 0; i < words; ++i)
    title.append(i ? u" " : u"").append(u"abcdefgh").append(1, char16_t(u'a' + i));
  return title;
}

TEST(Hashtags, OneHashtagATagThatEveryAppReadsWhole) {
  struct Case {
    const char* why;
    std::u16string_view keyword, title, hashtag;
  };
  const Case cases[] = {
      {"words joined by _", u"دانلود بازی", u"فیفا ۲۰۲۴", u"#دانلود_بازی_فیفا_۲۰۲۴"},
      {"a non-joiner between letters stays", u"k", u"کتاب\u200Cخانه ملی", u"#k_کتاب\u200Cخانه_ملی"},
      {"a non-joiner before a digit or a space goes", u"k", u"ab\u200C۱۲ cd\u200C ef",
       u"#k_ab۱۲_cd_ef"},
      {"vowel marks, tatweel and joiners go", u"k", u"کـتَاب\u200Dها\u0670", u"#k_کتابها"},
      {"bidi marks and controls go", u"k", u"a\u200Fb\u202Bc\u202C\u2067d\u2069\uFEFF", u"#k_abcd"},
      {"a vowel mark before a non-joiner does not keep it from its letters", u"k",
       u"ب\u064E\u200Cخ", u"#k_ب\u200Cخ"},
      {"a run of marks is one _", u"k", u"a - b.c/d+e\u060Cf\u061Bg\u061Fh \u00ABi\u00BB \"j\"",
       u"#k_a_b_c_d_e_f_g_h_i_j"},
      {"none at either end", u"(k)", u"  !a!  ", u"#k_a"},
      {"runs of _ are one", u"k__", u"__a___b", u"#k_a_b"},
      {"emoji apart", u"k", u"a\U0001F600b", u"#k_a_b"},
      {"digits of any script inside a word stay", u"k", u"v2 ٣ ۴x", u"#k_v2_٣_۴x"},
      {"a keyword without words gives the title alone", u"!!", u"title", u"#title"},
  };
  for (const Case& c : cases) {
    const Made run = Tags(Destination::Hashtags, c.keyword, c.title);
    EXPECT_EQ(run.names, std::vector<std::u16string>{std::u16string(c.hashtag)}) << c.why;
  }
}

TEST(Hashtags, LeavesOutWhatIsNoHashtagOrARepeat) {
  struct Case {
    const char* why;
    std::u16string_view keywords, title;
    std::vector<std::u16string> hashtags;
  };
  const Case cases[] = {
      {"digits alone", u"2024+۱۴۰۲+a", u"۱۲", {u"#a_۱۲"}},
      {"marks alone", u"--+k", u"!?", {u"#k"}},
      {"a repeat, Latin case aside",
       u"Game+game+GAME+Gäme+GÄME+بازی+بازی",
       u"x",
       {u"#Game_x", u"#Gäme_x", u"#بازی_x"}},
      {"repeats once written alike", u"a b+a-b+a_b+a.b", u"x", {u"#a_b_x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tags(Destination::Hashtags, c.keywords, c.title).names, c.hashtags) << c.why;
  }
}

TEST(Hashtags, CutsALongHashtagAfterItsLastWholeWord) {
  // "k_" and ten-character words: 2 + 9 words make 101 characters.
  const Made run = Tags(Destination::Hashtags, u"k+kk", LongTitle(12));
  ASSERT_EQ(run.names.size(), 2U);
  for (const std::u16string& name : run.names) {
    EXPECT_LE(name.size() - 1, kLongestHashtag);
    EXPECT_FALSE(name.ends_with(u"_"));
    EXPECT_TRUE(std::u16string(u"#kk_" + LongTitle(12)).size() > kLongestHashtag);
  }
  EXPECT_EQ(run.names[0],
            u"#k_abcdefgha_abcdefghb_abcdefghc_abcdefghd_abcdefghe_abcdefghf_"
            u"abcdefghg_abcdefghh_abcdefghi");
  EXPECT_EQ(run.counts.shortened, 2U);
  // A word past the limit is cut off whole, and a first word past it leaves
  // nothing.
  EXPECT_EQ(Tags(Destination::Hashtags, u"k", std::u16string(120, u'a')).names,
            std::vector<std::u16string>{u"#k"});
  EXPECT_TRUE(Tags(Destination::Hashtags, u"!!", std::u16string(120, u'a')).names.empty());
  // Cut alike, the second is a repeat: of a keyword written alike, or of one
  // whose words begin the other's when the title goes on with the rest.
  EXPECT_EQ(Tags(Destination::Hashtags, u"k a+k-a", LongTitle(12)).names.size(), 1U);
  std::u16string xs;
  for (int i = 0; i < 60; ++i) xs.append(u"x ");
  EXPECT_EQ(Tags(Destination::Hashtags, u"k+K x+k y", xs).names.size(), 2U);
}

TEST(Hashtags, SeparatedByASpaceAndCounted) {
  const Made run = Tags(Destination::Hashtags, u"a b+c,d+e+e+2", u"t");
  EXPECT_EQ(run.text, u"#a_b_t #c_d_t #e_t #2_t");
  EXPECT_EQ(run.counts.made, 5U);
  EXPECT_EQ(run.counts.changed, 1U);  // the comma; spaces written _ are no change
  EXPECT_EQ(run.counts.leftOut, 1U);  // the repeat; "2 t" has a letter
  EXPECT_EQ(Tags(Destination::Hashtags, u"a+b+c+d", u"t", 2).text, u"#a_t #b_t");
}

TEST(YouTube, TagsForItsTagBox) {
  struct Case {
    const char* why;
    std::u16string_view keywords, title, text;
  };
  const Case cases[] = {
      {"joined by ,", u"a+b", u"t", u"a t,b t"},
      {", < and > taken out, spaces folded", u"a,b+c", u"<x> , y", u"ab x y,c x y"},
      {"repeats left out, Latin case aside", u"Photo+photo+PHOTO,", u"t", u"Photo t"},
      {"a keyword of marks gives the title", u",,", u"t", u"t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tags(Destination::YouTube, c.keywords, c.title).text, c.text) << c.why;
  }
}

TEST(YouTube, KeepsTheFieldWithinItsBudgetAsYouTubeCountsIt) {
  const std::u16string_view lengths[] = {u"ab", u"a b", u"x"};
  EXPECT_EQ(YouTubeLength(lengths), 2 + (3 + 2) + 1 + 2U);
  // 40-character titles: tags of 42 (44 with quotes) and a short last one.
  std::u16string keywords;
  for (int i = 0; i < 12; ++i) keywords.append(i ? u"+" : u"").append(1, char16_t(u'a' + i));
  keywords.append(u"+").append(459, u'z').append(u"+q");
  const std::u16string title(40, u't');
  const Made run = Tags(Destination::YouTube, keywords, title);
  std::vector<std::u16string_view> views(run.names.begin(), run.names.end());
  EXPECT_LE(YouTubeLength(views), kYouTubeBudget);
  // Eleven tags of 44 and ten commas make 494; the twelfth, the long one
  // after it and the short last one ("q t...", 44 + 1) would pass 500.
  EXPECT_EQ(run.names.size(), 11U);
  EXPECT_EQ(run.counts.leftOutByBudget, 3U);
  // A shorter tag after one left out still goes in.
  const std::u16string wide(480, u'w');
  std::u16string three = wide;
  three.append(u"+").append(30, u'v').append(u"+s");
  std::u16string wideTag = wide;
  wideTag.append(u" t");
  EXPECT_EQ(Tags(Destination::YouTube, three, u"t").names,
            (std::vector<std::u16string>{wideTag, u"s t"}));
}

TEST(Counts, EachDestinationAndLimitSaysWhatItDid) {
  TagCounts counts;
  counts.made = 20;
  counts.changed = 2;
  counts.shortened = 1;
  counts.leftOut = 3;
  counts.leftOutByBudget = 4;
  counts.leftOutPastMost = 5;
  counts.leftOutToFit = 6;
  TagRequest request;
  request.destination = Destination::Hashtags;
  EXPECT_EQ(CountsSentences(counts, request),
            std::vector<std::string>{"as hashtags, 2 of 20 tags changed, 1 cut and 3 left out"});
  // Each limit speaks of the tags that reached it: 20 - 3 - 4, then 13 - 5.
  request.destination = Destination::YouTube;
  request.maxTags = 8;
  request.maxChars = 100;
  EXPECT_EQ(CountsSentences(counts, request),
            (std::vector<std::string>{"for YouTube, 2 of 20 tags changed and 3 left out",
                                      "4 of 17 tags left out to fit in YouTube's 500 characters",
                                      "5 of 13 tags left out past the first 8",
                                      "6 of 8 tags left out to fit in 100 characters"}));
  request.destination = Destination::Plain;
  EXPECT_TRUE(CountsSentences({}, request).empty());
}

}  // namespace
}  // namespace lumora
