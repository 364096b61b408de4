// What users can put into the real window: unusual titles, a character too
// wide for the separator box, long titles and many clicks.
#include <gtest/gtest.h>

#include <set>

#include "../core/fake_window.h"
#include "main_window_fixture.h"
#include "object_counts.h"
#include "tags/generation.h"

namespace lumora::testing {
namespace {

std::set<int> AllRows() {
  std::set<int> rows;
  for (int row = 0; row < 21; ++row) rows.insert(row);
  return rows;
}

class Robustness : public MainWindowTest {
 protected:
  void PasteInto(int id, const std::wstring& text) {
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
    SetClipboardText(text);
    PressKey('V', {VK_CONTROL});
  }
};

class Titles : public Robustness, public ::testing::WithParamInterface<std::wstring> {};

// Pasted, then Add with every row: each tag holds the title unit for unit.
TEST_P(Titles, ReachEveryTagUnchanged) {
  PasteInto(kText1, GetParam());
  ASSERT_EQ(Text(kText1), GetParam());
  Click(Control(kCheck1));
  Click(Control(kCommand1));
  const std::wstring output = Text(kText3);
  EXPECT_EQ(output, CoreOutput(GetParam(), L",", AllRows()));
  std::size_t count = 0;
  for (std::size_t at = output.find(GetParam()); at != std::wstring::npos;
       at = output.find(GetParam(), at + 1)) {
    ++count;
  }
  EXPECT_GE(count, 372u);
}

INSTANTIATE_TEST_SUITE_P(
    Unusual, Titles,
    ::testing::Values(L"  spaces at both ends  ", L"a+b,c+", L"tab\there",
                      L"zero\u200Cwidth non-joiner", L"\u200Fright-to-left mark\u200F",
                      L"\U0001F600 beyond the BMP \U00010348",
                      L"\u0628\u0627\u0632\u064A 2024 Persian and Latin"),
    [](const auto& info) { return "Title" + std::to_string(info.index); });

// An emoji is two code units; the one-unit box refuses it whole.
TEST_F(Robustness, SeparatorBoxRefusesACharacterOfTwoUnitsWhole) {
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kText2)), TRUE);
  PressKey(VK_BACK);
  ASSERT_EQ(Text(kText2), L"");
  TypeText(L"\U0001F600");
  EXPECT_EQ(Text(kText2), L"");
  PasteInto(kText2, L"\U0001F600");
  EXPECT_EQ(Text(kText2), L"");
  TypeText(L"+");
  EXPECT_EQ(Text(kText2), L"+");
  // Pasting over the selected "+" keeps it rather than leave half a pair.
  PasteInto(kText2, L"\U0001F600x");
  EXPECT_EQ(Text(kText2), L"+");
}

TEST_F(Robustness, AThousandAddClicksLeakNothing) {
  SetText(kText1, L"title");
  SendMessageW(Control(kList1), LB_SETSEL, TRUE, 0);
  SendMessageW(Control(kList1), LB_SETSEL, TRUE, 14);
  Click(Control(kCommand1));
  const ObjectCounts before = CountObjects();
  for (int click = 0; click < 1000; ++click) Click(Control(kCommand1));
  const ObjectCounts after = CountObjects();
  EXPECT_EQ(Text(kText3), CoreOutput(L"title", L",", {0, 14}));
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
}

}  // namespace
}  // namespace lumora::testing
