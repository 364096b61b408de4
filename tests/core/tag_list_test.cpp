#include "tags/tag_list.h"

#include <gtest/gtest.h>

#include "fake_window.h"

namespace lumora {
namespace {

using testing::FakeWindow;

struct BuilderCase {
  const char* name;
  std::u16string_view keywords;
  std::u16string_view title;
  std::u16string_view separator;
  std::u16string_view sep;  // the character the builder trims
  std::u16string_view block;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.name; }

const BuilderCase kBuilderCases[] = {
    {"one item", u"abc", u"t", u",", u"+", u"abc t,"},
    {"comma keeps its end", u"a+b", u"t", u",", u"+", u"a t,b t,"},
    {"plus loses only the last", u"a+b+c", u"t", u"+", u"+", u"a t+b t+c t"},
    {"empty first item", u"+b", u"t", u"+", u"+", u"b t"},
    {"empty items leave no trace", u"a++b+", u"t", u",", u"+", u"a t,b t,"},
    {"empty template", u"", u"t", u",", u"+", u""},
    {"only plus signs", u"+++", u"t", u"+", u"+", u""},
    {"item of one space", u"a+ ", u"t", u",", u"+", u"a t,  t,"},
    {"spaces kept in items", u" a +b ", u"t", u",", u"+", u" a  t,b  t,"},
    {"spaces kept in the title", u"a", u"  t ", u",", u"+", u"a   t ,"},
    {"plus in the title is not split", u"a+b", u"x+y", u",", u"+", u"a x+y,b x+y,"},
    {"repeats kept", u"a+a", u"t", u",", u"+", u"a t,a t,"},
    {"trim matches the whole of Sep", u"a+b", u"t", u"+", u"t+", u"a t+b t+"},
    {"empty Sep removes nothing", u"a+b", u"t", u"+", u"", u"a t+b t+"},
    {"other last character kept", u"a+b", u"t", u"-", u"+", u"a t-b t-"},
};

class BuilderRules : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(BuilderRules, BuildsTheBlock) {
  const BuilderCase& c = GetParam();
  FakeWindow window;
  window.title = c.title;
  window.separator = c.separator;
  EXPECT_EQ(AddNameToTag(window, c.keywords, c.sep), c.block);
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderRules, ::testing::ValuesIn(kBuilderCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(BuilderReads, TitleThenSeparatorOncePerKeptItem) {
  FakeWindow window;
  window.title = u"t";
  AddNameToTag(window, u"+a++b+", u"+");
  const std::vector<std::string> expected{"TitleText", "SeparatorText", "TitleText",
                                          "SeparatorText"};
  EXPECT_EQ(window.calls, expected);
}

TEST(BuilderReads, NoReadsWithoutKeptItems) {
  FakeWindow window;
  AddNameToTag(window, u"++", u"+");
  AddNameToTag(window, u"", u"+");
  EXPECT_TRUE(window.calls.empty());
}

// Each tag uses what the window holds when that tag is written.
TEST(BuilderReads, EachTagUsesItsOwnRead) {
  class ChangingTitle : public FakeWindow {
    std::u16string TitleText() override {
      FakeWindow::TitleText();
      return title += u"!";
    }
  } window;
  window.title = u"t";
  EXPECT_EQ(AddNameToTag(window, u"a+b", u"+"), u"a t!,b t!!,");
}

}  // namespace
}  // namespace lumora
