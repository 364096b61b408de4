#include "core/tag_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// One row's template as the tags the builder is given.
std::vector<Tag> RowTags(std::u16string_view keywords, int row = 0) {
  std::vector<Tag> tags;
  ForEachKeptItem(keywords, [&](std::u16string_view item) { tags.push_back({row, item}); });
  return tags;
}

struct BuilderCase {
  const char* name;
  std::u16string_view keywords;
  std::u16string_view title;
  std::u16string_view separator;
  std::u16string_view block;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

const BuilderCase kBuilderCases[] = {
    {"one item", u"abc", u"t", u",", u"abc t,"},
    {"comma keeps its end", u"a+b", u"t", u",", u"a t,b t,"},
    {"plus loses only the last", u"a+b+c", u"t", u"+", u"a t+b t+c t"},
    {"empty first item", u"+b", u"t", u"+", u"b t"},
    {"empty items leave no trace", u"a++b+", u"t", u",", u"a t,b t,"},
    {"empty template", u"", u"t", u",", u""},
    {"only plus signs", u"+++", u"t", u"+", u""},
    {"item of one space", u"a+ ", u"t", u",", u"a t,  t,"},
    {"spaces kept in items", u" a +b ", u"t", u",", u" a  t,b  t,"},
    {"spaces kept in the title", u"a", u"  t ", u",", u"a   t ,"},
    {"plus in the title is not split", u"a+b", u"x+y", u",", u"a x+y,b x+y,"},
    {"title ending in plus keeps it", u"a", u"x+", u",", u"a x+,"},
    {"only the separator's plus is dropped", u"a", u"x+", u"+", u"a x+"},
    {"repeats kept", u"a+a", u"t", u",", u"a t,a t,"},
    {"other last character kept", u"a+b", u"t", u"-", u"a t-b t-"},
};

class BuilderRules : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderRules, BuildsTheBlock) {
  const BuilderCase& c = GetParam();
  EXPECT_EQ(TagText(RowTags(c.keywords), c.title, c.separator), c.block);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderRules, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Blocks of two rows: with "+" a block loses its last "+" and the next block
// gets one back, so two rows never fuse; other separators need nothing.
TEST(BuilderJoins, RowsNeverFuse) {
  std::vector<Tag> tags = RowTags(u"a+b", 0);
  const std::vector<Tag> second = RowTags(u"c", 1);
  tags.insert(tags.end(), second.begin(), second.end());
  EXPECT_EQ(TagText(tags, u"t", u"+"), u"a t+b t+c t");
  EXPECT_EQ(TagText(tags, u"t", u","), u"a t,b t,c t,");
  // A title that ends in "+" already ends the block with the separator.
  EXPECT_EQ(TagText(tags, u"x+", u"+"), u"a x++b x+c x+");
}

// The text arrives in pieces no longer than a tag, and they add up to it.
TEST(BuilderJoins, WritesPiecesThatMakeTheText) {
  const std::vector<Tag> tags = RowTags(u"a+bb+ccc");
  std::u16string joined;
  std::size_t longest = 0;
  WriteTagText(tags, u"title", u",", [&](std::u16string_view piece) {
    joined.append(piece);
    longest = std::max(longest, piece.size());
  });
  EXPECT_EQ(joined, TagText(tags, u"title", u","));
  EXPECT_LE(longest, std::u16string_view(u"ccc title,").size());
}

}  // namespace
}  // namespace lumora
