/*
 * Drives the real main window with clicks, keys and window messages, then checks its controls, its
 * focus and the thread's message queue. The fixture gives each test a new window in the
 * foreground, so no state passes from one test to the next. Expected output comes from CoreOutput,
 * which runs the add command against a fake front end: these tests check how the window is wired
 * to the core, not the wording of the tags. A message box holds up the window's thread, so
 * whatever closes it has to be in place before the click that opens it.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/texts.h"
#include "main_window_fixture.h"

namespace lumora::testing {
namespace {

using StartUp = MainWindowTest;

TEST_F(StartUp, ShowsTheCatalogueUnselectedAndFocusesTheSeparatorBox) {
  HWND list = Control(kCategoryList);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), kCategoryCount);
  for (int row = 0; row < kCategoryCount; ++row) {
    // LB_GETTEXT is not told the buffer's size, so each display text must stay within 63
    // characters and its terminator.
    wchar_t text[64];
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(text, ToWide(DisplayText(row))) << row;
    EXPECT_FALSE(RowSelected(row)) << row;
  }
  EXPECT_EQ(Text(kSeparatorBox), L",");
  EXPECT_EQ(FocusedId(), kSeparatorBox);
  EXPECT_EQ(Text(kTitleBox), L"");
  EXPECT_EQ(Text(kOutputBox), L"");
  EXPECT_FALSE(AllTicked());
  EXPECT_EQ(WindowText(window_), L"Lumora");
}

using AllBox = MainWindowTest;

TEST_F(AllBox, SelectsAndDeselectsEveryRowWithoutFollowingTheList) {
  Click(Control(kAllBox));
  EXPECT_TRUE(AllTicked());
  for (int row = 0; row < kCategoryCount; ++row) EXPECT_TRUE(RowSelected(row)) << row;

  // A row deselected by hand leaves the box ticked; the next click clears all.
  SendMessageW(Control(kCategoryList), LB_SETSEL, FALSE, 4);
  EXPECT_TRUE(AllTicked());
  Click(Control(kAllBox));
  EXPECT_FALSE(AllTicked());
  for (int row = 0; row < kCategoryCount; ++row) EXPECT_FALSE(RowSelected(row)) << row;

  Click(Control(kAllBox));
  for (int row = 0; row < kCategoryCount; ++row) EXPECT_TRUE(RowSelected(row)) << row;
}

TEST_F(AllBox, StaysUntickedWhenEveryRowIsSelectedByHandAndSpaceToggles) {
  // Index -1 applies the selection to every row at once.
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, -1);
  EXPECT_FALSE(AllTicked());
  SetFocus(Control(kAllBox));
  PressKey(VK_SPACE);
  // Ticking the box while every row is already selected keeps them selected; it sets the rows and
  // does not flip them. The second space then clears them all.
  EXPECT_TRUE(AllTicked());
  for (int row = 0; row < kCategoryCount; ++row) EXPECT_TRUE(RowSelected(row)) << row;
  PressKey(VK_SPACE);
  EXPECT_FALSE(AllTicked());
  EXPECT_EQ(SendMessageW(Control(kCategoryList), LB_GETSELCOUNT, 0, 0), 0);
}

// Selects a row with a real click, scrolling it into view first. Rows that
// scroll to the top are clicked at one place, and two clicks there within the
// double-click time make a double click, which the list does not take as a
// second toggle: the time is waited out.
void ClickRow(HWND list, int row) {
  Sleep(GetDoubleClickTime() + 50);
  // The list cannot scroll past its end, so one of the last rows may stay below the top. That is
  // why the row's rectangle is asked for after scrolling and not assumed.
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
  RECT item;
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  // LB_GETITEMRECT answers in the list's client coordinates, while ClickAt is given a point on the
  // screen.
  ClientToScreen(list, &centre);
  ClickAt(centre);
}

// The rows are a set, so they are clicked in ascending order however they are written: {12, 0, 5}
// becomes 0, 5, 12.
struct AddCase {
  const char* name;
  std::wstring title;
  std::wstring separator;
  std::set<int> rows;
};
// GoogleTest finds this by its argument's type and prints the case's name in failure messages in
// place of the raw bytes.
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddButton : public MainWindowTest, public ::testing::WithParamInterface<AddCase> {};

// Enters everything as a user would, by keyboard and mouse, and confirms that both texts arrived
// before Add is pressed. A failure after that points at Add and not at the input.
TEST_P(AddButton, WritesWhatTheCoreGivesAndReplacesItOnTheNextClick) {
  const AddCase& c = GetParam();
  Click(Control(kTitleBox));
  TypeText(c.title);
  SetFocus(Control(kSeparatorBox));
  // The box starts with a comma and holds one character, so the comma has to go before another
  // separator can be typed.
  PressKey(VK_BACK);
  TypeText(c.separator);
  for (int row : c.rows) ClickRow(Control(kCategoryList), row);
  ASSERT_EQ(Text(kTitleBox), c.title);
  ASSERT_EQ(Text(kSeparatorBox), c.separator);

  Click(Control(kAddButton));
  const std::wstring expected = CoreOutput(c.title, c.separator, c.rows);
  // Keeps the comparison meaningful: two empty texts would be equal even if the button did
  // nothing.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(Text(kOutputBox), expected);
  // With nothing changed, a second click must give the same text once, not a second copy after the
  // first.
  Click(Control(kAddButton));
  EXPECT_EQ(Text(kOutputBox), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, AddButton,
    ::testing::Values(AddCase{"SongsComma", L"Title", L",", {3}},
                      AddCase{"SeveralRowsPersianTitle", L"بازي جديد", L"،", {12, 0, 5}},
                      AddCase{"PlusWithHeadingRow", L" a b ", L"+", {2, 17, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for Add to refuse: the inputs, the message and icon expected, and the control that has
// the focus once the box is closed.
struct CheckCase {
  const char* name;
  std::wstring title;
  std::wstring separator;
  bool selectRow;
  std::u16string_view message;
  bool exclamation;
  int focusAfter;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class FailedCheck : public MainWindowTest, public ::testing::WithParamInterface<CheckCase> {};

// Gives the box old output first, so that its being empty afterwards shows that a refused Add
// clears it. The title and the separator must survive exactly as entered, spaces included.
TEST_P(FailedCheck, ShowsTheRealMessageBoxThenMovesTheFocus) {
  const CheckCase& c = GetParam();
  SetText(kTitleBox, c.title);
  SetText(kSeparatorBox, c.separator);
  if (c.selectRow) SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 7);
  SetText(kOutputBox, L"old tags,");
  SetFocus(Control(kSeparatorBox));

  // Made before the click, because the message box runs its own loop and the click is not finished
  // until the box is closed.
  MessageBoxCloser closer;
  Click(Control(kAddButton));
  const SeenMessageBox box = closer.Wait();
  Pump();

  // Fatal, since the other fields mean nothing if no box was seen.
  ASSERT_TRUE(box.shown);
  EXPECT_EQ(box.caption, L"Lumora");
  EXPECT_EQ(box.text, ToWide(c.message));
  EXPECT_EQ(box.owner, window_);
  if (c.exclamation) {
    // System icons are shared, so loading the icon again gives the same handle that the box shows.
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_EXCLAMATION));
  } else {
    EXPECT_EQ(box.icon, nullptr);
  }
  EXPECT_EQ(Text(kOutputBox), L"");
  EXPECT_EQ(FocusedId(), c.focusAfter);
  EXPECT_EQ(Text(kTitleBox), c.title);
  EXPECT_EQ(Text(kSeparatorBox), c.separator);
}

// The first case lacks a title, a separator and a row, yet expects the title's message: that check
// comes first. Spaces alone count as no title, and a single space as no separator. The missing row
// is the one case without an icon.
INSTANTIATE_TEST_SUITE_P(Checks, FailedCheck,
                         ::testing::Values(CheckCase{"NoTitleNoSeparator", L"", L"", false,
                                                     kMessageNoTitle, true, kTitleBox},
                                           CheckCase{"TitleOfSpaces", L"   ", L",", true,
                                                     kMessageNoTitle, true, kTitleBox},
                                           CheckCase{"SeparatorOfOneSpace", L"t", L" ", true,
                                                     kMessageNoSeparator, true, kSeparatorBox},
                                           CheckCase{"NoRowSelected", L"t", L",", false,
                                                     kMessageNoCategory, false, kCategoryList}),
                         [](const auto& info) { return std::string(info.param.name); });

// A heading row counts as a selection, so the check for a missing category passes, but it yields
// no tags.
TEST_F(MainWindowTest, HeadingRowAloneEmptiesTheOutputWithoutAMessage) {
  SetText(kTitleBox, L"t");
  SetText(kOutputBox, L"old");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, kHeadingRow);
  Click(Control(kAddButton));
  EXPECT_EQ(Text(kOutputBox), L"");
  // #32770 is the class Windows gives to dialogs and message boxes, so finding none on this thread
  // means that no box is open.
  EXPECT_EQ(FindThreadWindow(GetCurrentThreadId(), L"#32770"), nullptr);
}

// Enter presses Add from every control that is not a push button.
class EnterKey : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(EnterKey, PressesAddFromTheFocusedControl) {
  SetText(kTitleBox, L"t");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 9);
  SetText(kOutputBox, L"typed");
  // WM_NEXTDLGCTL moves the focus the way the Tab key does and lets the default button follow,
  // which a bare SetFocus would not do.
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(GetParam())), TRUE);
  ASSERT_EQ(FocusedId(), GetParam());
  PressKey(VK_RETURN);
  EXPECT_EQ(Text(kOutputBox), CoreOutput(L"t", L",", {9}));
  // Enter on the All box must press Add and leave the tick alone; ticking is left to the space key
  // and the mouse.
  EXPECT_FALSE(AllTicked());
  EXPECT_EQ(FocusedId(), GetParam());
}

// The control ids serve as test names, so each may appear just once in the list.
INSTANTIATE_TEST_SUITE_P(Controls, EnterKey,
                         ::testing::Values(kSeparatorBox, kTitleBox, kOutputBox, kCategoryList,
                                           kAllBox),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(MainWindowTest, CtrlEnterStartsALineInTheOutputBox) {
  SetText(kOutputBox, L"ab");
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kOutputBox)), TRUE);
  // Puts the caret behind "ab" whatever selection the focus change left; a selected text would be
  // replaced by the new line.
  PressKey(VK_END, {VK_CONTROL});
  PressKey(VK_RETURN, {VK_CONTROL});
  EXPECT_EQ(Text(kOutputBox), L"ab\r\n");
  // The title is empty here, so if Ctrl+Enter had pressed Add, the message about the missing title
  // would be open.
  EXPECT_EQ(FindThreadWindow(GetCurrentThreadId(), L"#32770"), nullptr);
}

TEST_F(MainWindowTest, EnterOnAFocusedPushButtonPressesThatButton) {
  SetText(kTitleBox, L"t");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 9);
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kAddButton)), TRUE);
  PressKey(VK_RETURN);
  EXPECT_EQ(Text(kOutputBox), CoreOutput(L"t", L",", {9}));
}

// Escape closes nothing and changes nothing, whichever control has the focus.
TEST_F(MainWindowTest, EscapeDoesNothingAnywhere) {
  SetText(kTitleBox, L"t");
  SetText(kOutputBox, L"kept");
  for (int id : {kSeparatorBox, kTitleBox, kOutputBox, kAddButton, kCategoryList, kAllBox,
                 kAboutButton, kHowToUseButton}) {
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
    PressKey(VK_ESCAPE);
    // Fatal, because once the window is gone no later control can be tried.
    ASSERT_TRUE(IsWindow(window_)) << id;
    EXPECT_TRUE(IsWindowVisible(window_)) << id;
    EXPECT_EQ(FocusedId(), id);
  }
  EXPECT_EQ(Text(kOutputBox), L"kept");
  EXPECT_EQ(Text(kTitleBox), L"t");
  MSG quit;
  // A window that closed would have left WM_QUIT in the queue; PM_NOREMOVE looks without taking it
  // out.
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(MainWindowTest, TabVisitsTheControlsInOrderBothWays) {
  // The first control stands again at the end, so that the step from the last one round to the
  // first is checked too: nine entries, eight steps each way.
  const std::vector<int> order{kSeparatorBox, kTitleBox,       kOutputBox,
                               kAddButton,    kCategoryList,   kAllBox,
                               kAboutButton,  kHowToUseButton, kSeparatorBox};
  ASSERT_EQ(FocusedId(), kSeparatorBox);
  for (std::size_t i = 1; i < order.size(); ++i) {
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedId(), order[i]) << i;
  }
  // Walks back from where the first loop ended. At i = 8 the focus goes from the separator box to
  // order[7], the How To Use button.
  for (std::size_t i = order.size() - 1; i > 0; --i) {
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_EQ(FocusedId(), order[i - 1]) << i;
  }
}

TEST_F(MainWindowTest, SeparatorBoxHoldsOneCharacter) {
  Click(Control(kSeparatorBox));
  // End drops any selection and puts the caret behind the comma. Over a selection the x would
  // replace the comma instead of being refused.
  PressKey(VK_END);
  TypeText(L"x");
  EXPECT_EQ(Text(kSeparatorBox), L",");
  PressKey(VK_BACK);
  EXPECT_EQ(Text(kSeparatorBox), L"");
  TypeText(L"+-");
  EXPECT_EQ(Text(kSeparatorBox), L"+");
}

TEST_F(MainWindowTest, SpaceTogglesTheFocusedRowOnly) {
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(kCategoryList)), TRUE);
  // In a multiple-selection list the arrows move just the caret, so the count of selected rows
  // stays 0 until space is pressed.
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(Control(kCategoryList), LB_GETSELCOUNT, 0, 0), 0);
  PressKey(VK_SPACE);
  // Asks the list where the caret is, so the test does not depend on which row it started from.
  const int caret = static_cast<int>(SendMessageW(Control(kCategoryList), LB_GETCARETINDEX, 0, 0));
  EXPECT_TRUE(RowSelected(caret));
  EXPECT_EQ(SendMessageW(Control(kCategoryList), LB_GETSELCOUNT, 0, 0), 1);
  PressKey(VK_SPACE);
  EXPECT_EQ(SendMessageW(Control(kCategoryList), LB_GETSELCOUNT, 0, 0), 0);
}

// Each control is a group of its own: an arrow key on a button or the All
// box never moves the focus onto a label, a frame or the logo.
class ArrowKeys : public MainWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ArrowKeys, LeaveTheFocusOnTheControl) {
  // The focus is set anew for each key, so one key that moves it does not spoil the check of the
  // next.
  for (WORD key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(GetParam())), TRUE);
    PressKey(key);
    EXPECT_EQ(FocusedId(), GetParam()) << "key " << key;
  }
}

INSTANTIATE_TEST_SUITE_P(Controls, ArrowKeys,
                         ::testing::Values(kAddButton, kAllBox, kAboutButton, kHowToUseButton),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_F(MainWindowTest, ClosingTheWindowEndsTheLoopWithoutAQuestion) {
  PressKey(VK_F4, {VK_MENU});
  EXPECT_FALSE(IsWindow(window_));
  MSG quit;
  // Left in the queue on purpose; the fixture's TearDown removes it before the next test.
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(quit.wParam, 0u);
  EXPECT_EQ(FindThreadWindow(GetCurrentThreadId(), L"#32770"), nullptr);
}

// A message box makes the main window wait: WM_CLOSE from outside (the
// taskbar, a task manager) is ignored until the box is closed.
TEST_F(MainWindowTest, IgnoresCloseWhileAMessageBoxIsOpen) {
  // Taken here because inside the helper the same call would give the helper's own thread.
  const DWORD uiThread = GetCurrentThreadId();
  // Written by the helper and read after join, so the two threads never touch it at the same time.
  bool aliveWhileBoxOpen = false;
  std::thread helper([&] {
    HWND box = nullptr;
    // Waits up to 250 * 20 ms, five seconds, for the box to appear.
    for (int i = 0; i < 250 && box == nullptr; ++i) {
      Sleep(20);
      box = FindThreadWindow(uiThread, L"#32770");
    }
    if (box == nullptr) return;
    // Posted and not sent, so the helper does not wait on the window's thread. The pause after it
    // gives the box's loop time to deliver the message before both windows are looked at.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    Sleep(400);
    aliveWhileBoxOpen = IsWindow(window_) && IsWindow(box);
    // Presses OK for the user; without it the click on the main thread would not come back.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Click(Control(kAddButton));  // no title: message 1
  helper.join();
  Pump();
  EXPECT_TRUE(aliveWhileBoxOpen);
  EXPECT_TRUE(IsWindow(window_));
  MSG quit;
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(MainWindowTest, CanBeMinimizedButNotMaximizedOrResized) {
  const LONG style = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  // The style bits tell what the frame offers; this shows that the window really goes down to an
  // icon and comes back.
  ShowWindow(window_, SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(IsIconic(window_));
  ShowWindow(window_, SW_RESTORE);
  Pump();
  EXPECT_FALSE(IsIconic(window_));
}

}  // namespace
}  // namespace lumora::testing
