// The tag pipeline: any catalogue as a value, the checks with their focus,
// and what each destination did to each tag agreeing with its counts.
#include "core/pipeline.h"

#include <gtest/gtest.h>

#include "core/texts.h"
#include "core/wordpress.h"

namespace lumora {
namespace {

// Runs TagPipeline on small hand-made catalogues and on the default one, and checks that its parts
// tell the same story. A TagRequest sets the catalogue, rows, destination and limits, Run takes a
// title and gives the tags with their counts or a failure, and Text then gives the joined text of
// that run. The tests compare these views with each other as much as with fixed texts.
std::u16string NameOf(const NamedTag& tag) {
  std::u16string name;
  WriteName(tag, [&](std::u16string_view piece) { name.append(piece); });
  return name;
}

TEST(Pipeline, TakesAnyCatalogue) {
  // Keywords stand in one text parted by "+". A row with std::nullopt is a heading: choosing it
  // below neither fails nor makes a tag.
  const CatalogueRow rows[] = {{u"آشپزی", "cooking", u"طرز تهیه+غذای"},
                               {u"----فروشگاه----", "", std::nullopt},
                               {u"کتاب", "", u"دانلود کتاب+دانلود کتاب"}};
  const Catalogue catalogue(rows);
  EXPECT_EQ(catalogue.Find(u"COOKING"), 0);
  EXPECT_EQ(catalogue.Find(u"كتاب"), 2);  // either kaf
  EXPECT_EQ(catalogue.Find(u"2"), 2);
  // Three rows have the indexes 0 to 2, so 3 is just past the end.
  EXPECT_EQ(catalogue.Find(u"3"), std::nullopt);
  EXPECT_EQ(catalogue.Find(u""), std::nullopt);  // an empty English name matches nothing

  TagRequest request;
  request.catalogue = &catalogue;
  request.rows = {0, 1, 2};
  request.unique = true;
  TagPipeline pipeline(request);
  const TagResult& result = pipeline.Run(u"کیک");
  ASSERT_FALSE(result.failed);
  std::vector<std::u16string> names;
  for (const NamedTag& tag : result.tags) names.push_back(NameOf(tag));
  // The keyword given twice in the last row makes one tag, since unique is set.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"طرز تهیه کیک", u"غذای کیک", u"دانلود کتاب کیک"}));
  EXPECT_EQ(pipeline.Text(), u"طرز تهیه کیک,غذای کیک,دانلود کتاب کیک,");
}

TEST(Pipeline, ChecksInTheWindowsOrderWithTheirFocus) {
  struct Case {
    std::u16string title, separator;
    std::vector<int> rows;
    std::u16string_view message;
    Focus focus;
  };
  // Each case has one fault fewer than the one before. The first lacks title, separator and
  // category, yet only the title is named, which proves the order. A separator of one space counts
  // as none.
  const Case cases[] = {
      {u"  ", u"", {}, kMessageNoTitle, Focus::Title},
      {u"t", u" ", {}, kMessageNoSeparator, Focus::Separator},
      {u"t", u",", {}, kMessageNoCategory, Focus::CategoryList},
  };
  for (const Case& c : cases) {
    TagRequest request;
    request.separator = c.separator;
    request.rows = c.rows;
    TagPipeline pipeline(request);
    const TagResult& result = pipeline.Run(c.title);
    // The message and focus below are read through failed, so it must be set.
    ASSERT_TRUE(result.failed);
    EXPECT_EQ(result.failed->message, c.message);
    EXPECT_EQ(result.failed->focus, c.focus);
    EXPECT_TRUE(result.tags.empty());
  }
}

// Each tag's fate adds up to the counts, and the names are the profile's.
TEST(Pipeline, WordPressSaysWhatItDidToEachTag) {
  TagRequest request;
  for (int row = 0; row < kCategoryCount; ++row) request.rows.push_back(row);
  request.destination = Destination::WordPress;
  TagPipeline pipeline(request);
  const std::u16string title =
      u"دانلود نرم‌افزار فتوشاپ, نسخه & ۲۰۲۴ برای ویندوز ۱۱ "
      u"همراه "
      u"با "
      u"آموزش";
  const TagResult& result = pipeline.Run(title);
  ASSERT_FALSE(result.failed);
  std::size_t shortened = 0, changed = 0;
  for (const NamedTag& tag : result.tags) {
    shortened += tag.fate == TagFate::Shortened;
    changed += tag.fate == TagFate::Changed;
  }
  // Without this the next comparison could pass as 0 equal to 0.
  EXPECT_GT(shortened, 0u);
  EXPECT_EQ(shortened, result.counts.shortened);
  EXPECT_EQ(changed, result.counts.changed);
  EXPECT_EQ(result.tags.size() + result.counts.leftOut, result.counts.made);
  std::u16string joined;
  for (const NamedTag& tag : result.tags) joined += NameOf(tag) + u",";
  EXPECT_EQ(pipeline.Text(), joined);
}

TEST(Pipeline, KeepsWholeTagsThatFitTheBudget) {
  TagRequest request;
  request.rows = {0};
  TagPipeline whole(request);
  // The comma operator finishes Run before Text is asked for, and the text is copied before the
  // next Run.
  const std::u16string text = (whole.Run(u"t"), whole.Text());
  const std::size_t made = whole.Run(u"t").tags.size();
  // A budget of 0 is a real limit that leaves an empty text. One unit short of the full text no
  // longer has room for the last tag, and the exact size is allowed.
  for (const std::size_t budget : {std::size_t{0}, text.size() / 2, text.size() - 1, text.size()}) {
    request.maxChars = budget;
    TagPipeline pipeline(request);
    const TagResult& result = pipeline.Run(u"t");
    const std::u16string cut = pipeline.Text();
    EXPECT_LE(cut.size(), budget);
    EXPECT_TRUE(text.starts_with(cut));
    // Tags dropped for space have a count of their own, which together with those kept gives the
    // number made without a budget.
    EXPECT_EQ(result.tags.size() + result.counts.leftOutToFit, made);
  }
}

}  // namespace
}  // namespace lumora
