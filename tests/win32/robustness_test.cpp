// What users can put into the real window: unusual titles, a character too
// wide for the separator box, long titles and many clicks.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../core/fake_front_end.h"
#include "core/add_command.h"
#include "core/texts.h"
#include "main_window_fixture.h"
#include "object_counts.h"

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
  PasteInto(kTitleBox, GetParam());
  ASSERT_EQ(Text(kTitleBox), GetParam());
  Click(Control(kAllBox));
  Click(Control(kAddButton));
  const std::wstring output = Text(kOutputBox);
  EXPECT_EQ(output, CoreOutput(GetParam(), L",", AllRows()));
  std::size_t count = 0;
  for (std::size_t at = output.find(GetParam()); at != std::wstring::npos;
       at = output.find(GetParam(), at + 1)) {
    ++count;
  }
  EXPECT_GE(count, 372u);
}

INSTANTIATE_TEST_SUITE_P(Unusual, Titles,
                         ::testing::Values(L"  spaces at both ends  ", L"a+b,c+", L"tab\there",
                                           L"zero\u200Cwidth non-joiner",
                                           L"\u200Fright-to-left mark\u200F",
                                           L"\U0001F600 beyond the BMP \U00010348",
                                           L"\u0628\u0627\u0632\u064A 2024 Persian and Latin"),
                         [](const auto& info) { return "Title" + std::to_string(info.index); });

// An emoji is two code units; the one-unit box refuses it whole.
TEST_F(Robustness, SeparatorBoxRefusesACharacterOfTwoUnitsWhole) {
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kSeparatorBox)), TRUE);
  PressKey(VK_BACK);
  ASSERT_EQ(Text(kSeparatorBox), L"");
  TypeText(L"\U0001F600");
  EXPECT_EQ(Text(kSeparatorBox), L"");
  PasteInto(kSeparatorBox, L"\U0001F600");
  EXPECT_EQ(Text(kSeparatorBox), L"");
  TypeText(L"+");
  EXPECT_EQ(Text(kSeparatorBox), L"+");
  // Pasting over the selected "+" keeps it rather than leave half a pair.
  PasteInto(kSeparatorBox, L"\U0001F600x");
  EXPECT_EQ(Text(kSeparatorBox), L"+");
}

// However text arrives (Shift+Insert, the context menu's paste, an input
// method's result string, which the edit control takes as a replaced
// selection), the box never holds half a surrogate pair.
struct PasteRoute {
  const char* name;
  std::function<void(HWND box, const std::wstring& text)> put;
};
void PrintTo(const PasteRoute& c, std::ostream* os) { *os << c.name; }

class SeparatorBoxRoutes : public Robustness, public ::testing::WithParamInterface<PasteRoute> {};

TEST_P(SeparatorBoxRoutes, NeverHoldHalfASurrogatePair) {
  for (const std::wstring before : {L"", L"+"}) {
    SCOPED_TRACE(before.empty() ? "empty box" : "box holding +, selected");
    SetText(kSeparatorBox, before);
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kSeparatorBox)), TRUE);
    GetParam().put(Control(kSeparatorBox), L"\U0001F600");
    Pump();
    EXPECT_EQ(Text(kSeparatorBox), before);
  }
  // A character of one unit still goes in by the same route.
  SetText(kSeparatorBox, L"");
  GetParam().put(Control(kSeparatorBox), L"-");
  Pump();
  EXPECT_EQ(Text(kSeparatorBox), L"-");
}

INSTANTIATE_TEST_SUITE_P(Routes, SeparatorBoxRoutes,
                         ::testing::Values(PasteRoute{"ShiftInsert",
                                                      [](HWND, const std::wstring& text) {
                                                        SetClipboardText(text);
                                                        PressKey(VK_INSERT, {VK_SHIFT});
                                                      }},
                                           PasteRoute{"PasteMessage",
                                                      [](HWND box, const std::wstring& text) {
                                                        SetClipboardText(text);
                                                        SendMessageW(box, WM_PASTE, 0, 0);
                                                      }},
                                           PasteRoute{"ReplaceSelection",
                                                      [](HWND box, const std::wstring& text) {
                                                        SendMessageW(
                                                            box, EM_REPLACESEL, TRUE,
                                                            reinterpret_cast<LPARAM>(text.c_str()));
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Robustness, AThousandAddClicksLeakNothing) {
  SetText(kTitleBox, L"title");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 0);
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 14);
  Click(Control(kAddButton));
  const ObjectCounts before = CountObjects();
  // Each click is handled before the next is sent; the quiet comes after all.
  for (int click = 0; click < 1000; ++click) Click(Control(kAddButton), 0);
  Pump();
  const ObjectCounts after = CountObjects();
  EXPECT_EQ(Text(kOutputBox), CoreOutput(L"title", L",", {0, 14}));
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.gdiObjects, before.gdiObjects);
}

}  // namespace
}  // namespace lumora::testing
