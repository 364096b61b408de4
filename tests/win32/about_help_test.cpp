// The About and Help windows, opened from the real main window and driven
// from a helper thread while the main thread waits in their modal loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/add_command.h"
#include "core/texts.h"
#include "main_window_fixture.h"
#include "object_counts.h"
#include "win32/about_window.h"
#include "win32/dpi.h"
#include "win32/fonts.h"
#include "win32/gdi.h"
#include "win32/help_window.h"
#include "win32/text.h"

namespace lumora::testing {
namespace {

// Opens the About and Help windows with the main window's own buttons and checks their layout,
// texts, focus, ways of closing and clean-up, and that the main window is blocked meanwhile. The
// click that opens a window does not return until that window closes, so each test passes a
// callback that runs on a helper thread. The callback inspects the window, closes it with
// simulated input or a posted message, and waits until it is gone. Checks written after that call
// run on the main thread, once the helper has been joined. Simulated input goes to whatever is in
// the foreground, so the tests need the desktop to themselves.
constexpr wchar_t kExpectedAboutCaption[] = L"درباره ما";
constexpr wchar_t kExpectedHelpCaption[] = L"راهنما استفاده از برنامه";
constexpr wchar_t kExpectedHelpText[] =
    L"منظور استفاده ابتدا نامي را که ميخواهيد پس از تگ قرار گيرد را در فيلد \"عنوان مطلب\" وارد "
    L"کرده سپس جدا کننده موردنظر را در فيلد \"جداکننده\" مشخص کنيد. در انتها نيز يکي از دسته هاي "
    L"مورد نياز را از ليست موضوع انتخاب کنيد و دکمه \"اضافه کردن\" را فشار دهيد";

// One expected child control, which can also be a button. The rect is in client pixels at 96 dpi;
// centipoints and bold count only when face is set.
struct Label {
  int id;
  DesignRect rect;
  std::wstring text;
  const wchar_t* face;  // nullptr: the window's default font
  int centipoints;
  bool bold;
};

const Label kAboutLabels[] = {
    {kMakerLabel, {72, 16, 95, 22}, L"سازنده: Lumora Team", L"Microsoft Sans Serif", 825, false},
    {kEmailLabel, {8, 48, 260, 36}, L"E-mail : lumora@example.com", L"Tahoma", 900, true},
    {kSiteLabel, {28, 84, 260, 36}, L"site : www.lumora.example", L"Tahoma", 975, true},
    {kMarkLabel, {8, 8, 41, 25}, L"Lumora", nullptr, 0, false},
};

const Label kHelpLabels[] = {
    {kInstructionsLabel, {14, 14, 309, 57}, kExpectedHelpText, L"Tahoma", 825, false},
    {kCloseButton, {245, 77, 78, 29}, L"بستن", nullptr, 0, false},
};

// The screen point of a window's close box, found by asking the window.
POINT CloseBox(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // Half a caption height below the top frame, which is the middle of the title bar.
  const int y = rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  // Walks left one pixel at a time from the right border. Each step is a sent message, so the
  // window's thread must be handling messages, as it does in its modal loop.
  for (int x = rect.right - 2; x > rect.left; --x) {
    if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
      // The first hit is the rightmost pixel of the box, so the point is moved a third of a
      // button's width inwards, away from the edge.
      return {x - GetSystemMetrics(SM_CXSIZE) / 3, y};
    }
  }
  return {rect.right - 8, y};
}

bool WaitUntilGone(HWND window) {
  // Waits up to 250 times 20 ms, which is five seconds, and then reports whether the window has
  // really gone.
  for (int i = 0; i < 250 && IsWindow(window); ++i) Sleep(20);
  return !IsWindow(window);
}

// Each pair is a virtual key and whether it is released. The caller must list every release too,
// or the key stays down for the whole desktop. One SendInput call keeps the batch together, with
// no other input in between.
void KeysFromHelper(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (auto [key, up] : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickFromHelper(POINT screen) {
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the primary screen. On a screen 1920
    // pixels wide, x = 1919 becomes 65535 and x = 960 becomes 32785.
    input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  }
  // All three events carry the same point: the first only moves there, the second presses and the
  // third releases.
  inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof(INPUT));
}

// The ways a user closes a window.
enum class Closing { CloseBox, SystemMenu, AltF4, Button, Enter, Escape };

// Only sends the input and returns before it has taken effect, so callers follow it with
// WaitUntilGone or a pause. The window argument matters just for the two mouse cases; keys go to
// the window that has the keyboard.
void CloseFromHelper(HWND window, Closing how) {
  switch (how) {
    case Closing::CloseBox:
      ClickFromHelper(CloseBox(window));
      break;
    case Closing::SystemMenu:
      KeysFromHelper({{VK_MENU, false}, {VK_SPACE, false}, {VK_SPACE, true}, {VK_MENU, true}});
      // The system menu must be up before its letter arrives, or C would go to the window itself.
      Sleep(400);
      KeysFromHelper({{'C', false}, {'C', true}});
      break;
    case Closing::AltF4:
      KeysFromHelper({{VK_MENU, false}, {VK_F4, false}, {VK_F4, true}, {VK_MENU, true}});
      break;
    case Closing::Button:
      ClickFromHelper([&] {
        RECT rect;
        GetWindowRect(GetDlgItem(window, kCloseButton), &rect);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      }());
      break;
    case Closing::Enter:
      KeysFromHelper({{VK_RETURN, false}, {VK_RETURN, true}});
      break;
    case Closing::Escape:
      KeysFromHelper({{VK_ESCAPE, false}, {VK_ESCAPE, true}});
      break;
  }
}

// Open, EnterOpens and Dpi are called on the main thread, which owns the windows. FocusOf,
// ExpectFrame and ExpectLabels are called from callbacks on the helper thread.
class ModalWindowTest : public MainWindowTest {
 protected:
  // Presses `opener` on the main window and runs `whileOpen` on a helper
  // thread once a window of `className` shows; returns after it has closed.
  void Open(int opener, const wchar_t* className, const std::function<void(HWND)>& whileOpen) {
    // Taken here because the same call inside the helper would give the helper's own id, and the
    // search would then look among the wrong thread's windows.
    const DWORD uiThread = GetCurrentThreadId();
    bool seen = false;
    std::thread helper([&] {
      HWND window = nullptr;
      // Looks for up to ten seconds. If nothing shows, the helper ends without running the
      // callback and the check of seen at the end fails.
      for (int i = 0; i < 500 && window == nullptr; ++i) {
        Sleep(20);
        window = FindThreadWindow(uiThread, className);
      }
      if (window == nullptr) return;
      seen = true;
      // A window can be found before it is active and has the focus; keys sent at once could still
      // go to the main window.
      Sleep(150);
      whileOpen(window);
      // A last resort for a callback that left its window open. Without the posted close the main
      // thread would stay in the modal loop and never reach the join.
      if (IsWindow(window)) {
        ADD_FAILURE() << "still open";
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
    });
    // The helper has to be running before this click, because the click comes back only after the
    // modal window has closed.
    Click(Control(opener));
    helper.join();
    Pump();
    EXPECT_TRUE(seen);
  }

  // Presses Enter; true when a window of `className` opened (it is closed).
  bool EnterOpens(const wchar_t* className) {
    const DWORD uiThread = GetCurrentThreadId();
    bool seen = false;
    std::thread helper([&] {
      // Gives up after five seconds, so a false answer always takes that long. The loop ends at
      // the first window found, which is closed with Alt+F4 because Enter does nothing in About.
      for (int i = 0; i < 250 && !seen; ++i) {
        Sleep(20);
        if (HWND window = FindThreadWindow(uiThread, className)) {
          seen = true;
          Sleep(150);
          CloseFromHelper(window, Closing::AltF4);
          WaitUntilGone(window);
        }
      }
    });
    // Like the click in Open, this blocks while a modal window is up. The flag is read only after
    // the join, when the helper can no longer change it.
    PressKey(VK_RETURN);
    helper.join();
    Pump();
    return seen;
  }

  HWND FocusOf(DWORD thread) {
    // GetFocus answers only for the calling thread, so the helper asks for the other thread's
    // state. The structure starts zeroed, so a failed call gives a null window.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(thread, &info);
    return info.hwndFocus;
  }

  int Dpi() const {
    const int dpi = ScreenDpi();
    // Unlike the layout fixture's check this one is not fatal: the test goes on and compares with
    // the dpi it really has.
    if (const char* expected = std::getenv("LUMORA_EXPECT_DPI")) {
      EXPECT_EQ(dpi, std::atoi(expected));
    }
    return dpi;
  }

  void ExpectLabels(HWND window, std::span<const Label> labels, int dpi) {
    for (const Label& label : labels) {
      HWND control = GetDlgItem(window, label.id);
      EXPECT_EQ(WindowText(control), label.text) << label.id;
      const RECT rect = RectInParent(control);
      // Every number is scaled by itself and rounded. At 144 dpi the site label's left edge of 28
      // becomes 42 and its width of 260 becomes 390.
      EXPECT_EQ(rect.left, MulDiv(label.rect.left, dpi, 96)) << label.id;
      EXPECT_EQ(rect.top, MulDiv(label.rect.top, dpi, 96)) << label.id;
      EXPECT_EQ(rect.right - rect.left, MulDiv(label.rect.width, dpi, 96)) << label.id;
      EXPECT_EQ(rect.bottom - rect.top, MulDiv(label.rect.height, dpi, 96)) << label.id;
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
      const FontDefinition expected =
          label.face ? FontDefinition{label.face, label.centipoints, label.bold, ARABIC_CHARSET}
                     : kWindowDefaultFont;
      EXPECT_STREQ(font.lfFaceName, expected.face) << label.id;
      EXPECT_EQ(font.lfHeight, -MulDiv(expected.centipoints, dpi, 7200)) << label.id;
      EXPECT_EQ(font.lfWeight, expected.bold ? FW_BOLD : FW_NORMAL) << label.id;
      // Compared with the constant and not with the expected font's own field, so controls in the
      // default font must have the Arabic character set too.
      EXPECT_EQ(font.lfCharSet, ARABIC_CHARSET) << label.id;
      EXPECT_EQ(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_RTLREADING, 0) << label.id;
    }
  }

  // Width and height are those of the client area, so the thickness of borders and title bar,
  // which differs between systems, plays no part. The About window's 232 by 118 is 348 by 177 at
  // 144 dpi.
  void ExpectFrame(HWND window, const wchar_t* caption, int width, int height, int dpi) {
    EXPECT_EQ(WindowText(window), caption);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, MulDiv(width, dpi, 96));
    EXPECT_EQ(client.bottom, MulDiv(height, dpi, 96));
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
  }
};

using AboutWindow = ModalWindowTest;
using HelpWindow = ModalWindowTest;

// The texts the page shows (written by its tests as "name<TAB>text" lines),
// or none when they have not run.
std::vector<std::pair<std::string, std::wstring>> PageTexts() {
  std::vector<std::pair<std::string, std::wstring>> texts;
  const char* path = std::getenv("LUMORA_PAGE_TEXTS");
  // A missing variable and a file that cannot be opened both give an empty list, which the caller
  // treats as a failure, not as nothing to compare.
  if (path == nullptr) return texts;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return texts;
  char line[4096];
  // A line must be shorter than 4096 bytes with its newline, since fgets would hand over a longer
  // one in pieces.
  while (std::fgets(line, sizeof line, file) != nullptr) {
    std::string text(line);
    if (text.ends_with('\n')) text.pop_back();
    const std::size_t tab = text.find('\t');
    if (tab == std::string::npos) continue;
    // UTF-16 never needs more units than UTF-8 needs bytes, so the line's byte count is room
    // enough. A Persian letter, for instance, is two bytes but one unit. The string is then cut to
    // the count the conversion returns, which is 0 for an empty text.
    std::wstring wide(text.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, text.data() + tab + 1, static_cast<int>(text.size() - tab - 1), wide.data(),
        static_cast<int>(wide.size()))));
    texts.emplace_back(text.substr(0, tab), wide);
  }
  std::fclose(file);
  return texts;
}

// The page and the window show the same built-in texts, each where the other
// shows it: every text the page shows is on its control here.
TEST_F(ModalWindowTest, ShowsTheSameTextsAsThePage) {
  const auto pageTexts = PageTexts();
  ASSERT_FALSE(pageTexts.empty()) << "run the page's tests first (the web workflow), which "
                                     "write LUMORA_PAGE_TEXTS";
  // Collects what the program shows, under the page's names: the title, ten controls, five About
  // texts and three Help texts, 19 in all. The callbacks add to it on the helper thread, but only
  // while the main thread is held inside Open.
  std::map<std::string, std::wstring> shown{{"application-title", WindowText(window_)}};
  const std::pair<const char*, int> mainControls[] = {{"details-frame", kDetailsFrame},
                                                      {"initial-separator", kSeparatorBox},
                                                      {"separator-label", kSeparatorLabel},
                                                      {"title-label", kTitleLabel},
                                                      {"subject-frame", kSubjectFrame},
                                                      {"add-button", kAddButton},
                                                      {"all-box", kAllBox},
                                                      {"about-button", kAboutButton},
                                                      {"how-to-use-button", kHowToUseButton},
                                                      {"web-address", kWebAddressLabel}};
  for (const auto& [name, id] : mainControls) shown[name] = Text(id);
  Open(kAboutButton, kAboutClass, [&](HWND about) {
    shown["about-caption"] = WindowText(about);
    for (const auto& [name, id] : {std::pair{"maker", kMakerLabel}, std::pair{"email", kEmailLabel},
                                   std::pair{"site", kSiteLabel}, std::pair{"mark", kMarkLabel}}) {
      shown[name] = WindowText(GetDlgItem(about, id));
    }
    CloseFromHelper(about, Closing::AltF4);
    WaitUntilGone(about);
  });
  Open(kHowToUseButton, kHelpClass, [&](HWND help) {
    shown["help-caption"] = WindowText(help);
    shown["instructions"] = WindowText(GetDlgItem(help, kInstructionsLabel));
    shown["close-button"] = WindowText(GetDlgItem(help, kCloseButton));
    CloseFromHelper(help, Closing::Escape);
    WaitUntilGone(help);
  });
  for (const auto& [name, text] : pageTexts) {
    // Must come before the lookup below, because operator[] would add an empty entry for an
    // unknown name and so upset the count at the end.
    ASSERT_TRUE(shown.contains(name)) << "the window has no place for the page's " << name;
    EXPECT_EQ(shown[name], text) << name;
  }
  // The loop finds page texts the window lacks; equal counts also rule out window texts the page
  // lacks.
  EXPECT_EQ(pageTexts.size(), shown.size());
}

TEST_F(AboutWindow, LayoutAndTexts) {
  const int dpi = Dpi();
  Open(kAboutButton, kAboutClass, [&](HWND about) {
    ExpectFrame(about, kExpectedAboutCaption, 232, 118, dpi);
    ExpectLabels(about, kAboutLabels, dpi);
    // The e-mail and site lines run past the client area and are cut there.
    RECT client;
    GetClientRect(about, &client);
    // At 96 dpi the site label ends at 28 + 260 = 288 and the e-mail label at 8 + 260 = 268, while
    // the client area is 232 wide.
    EXPECT_GT(RectInParent(GetDlgItem(about, kSiteLabel)).right, client.right);
    EXPECT_GT(RectInParent(GetDlgItem(about, kEmailLabel)).right, client.right);
    CloseFromHelper(about, Closing::AltF4);
    WaitUntilGone(about);
  });
}

TEST_F(HelpWindow, LayoutAndTexts) {
  const int dpi = Dpi();
  const DWORD uiThread = GetCurrentThreadId();
  Open(kHowToUseButton, kHelpClass, [&](HWND help) {
    ExpectFrame(help, kExpectedHelpCaption, 330, 114, dpi);
    EXPECT_TRUE(GetWindowLongW(help, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    ExpectLabels(help, kHelpLabels, dpi);
    // Guards the expected text itself, so that a slip while editing the constant above is noticed
    // here.
    EXPECT_EQ(std::wstring(kExpectedHelpText).size(), 248u);
    HWND text = GetDlgItem(help, kInstructionsLabel);
    // SS_LEFT is 0 and cannot be tested as a flag. The masked value must be exactly 0, which also
    // rules out both scroll bars.
    EXPECT_EQ(GetWindowLongW(text, GWL_STYLE) & (SS_TYPEMASK | WS_VSCROLL | WS_HSCROLL), SS_LEFT);
    HWND close = GetDlgItem(help, kCloseButton);
    EXPECT_EQ(GetWindowLongW(close, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(FocusOf(uiThread), close);
    CloseFromHelper(help, Closing::Escape);
    WaitUntilGone(help);
  });
}

struct CloseCase {
  const char* name;
  int opener;
  const wchar_t* className;
  Closing how;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingWays : public ModalWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWays, ClosesDestroysAndGivesTheMainWindowBack) {
  const CloseCase& c = GetParam();
  HWND opened = nullptr;
  Open(c.opener, c.className, [&](HWND window) {
    opened = window;
    // The main window is disabled for as long as the other one is open; the checks after Open
    // expect it enabled again.
    EXPECT_FALSE(IsWindowEnabled(window_));
    CloseFromHelper(window, c.how);
    EXPECT_TRUE(WaitUntilGone(window));
  });
  EXPECT_FALSE(IsWindow(opened));
  EXPECT_TRUE(IsWindowEnabled(window_));
  // Fails when another program's window comes forward on closing, as can happen if the main window
  // is still disabled at the moment the modal window is destroyed.
  EXPECT_EQ(GetForegroundWindow(), window_);
  EXPECT_EQ(GetFocus(), Control(c.opener));
  EXPECT_TRUE(IsWindow(window_));
}

// About has three cases and Help six: Enter and Escape do nothing in About, and its table of
// controls has no Close button.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClosingWays,
    ::testing::Values(CloseCase{"AboutCloseBox", kAboutButton, kAboutClass, Closing::CloseBox},
                      CloseCase{"AboutSystemMenu", kAboutButton, kAboutClass, Closing::SystemMenu},
                      CloseCase{"AboutAltF4", kAboutButton, kAboutClass, Closing::AltF4},
                      CloseCase{"HelpButton", kHowToUseButton, kHelpClass, Closing::Button},
                      CloseCase{"HelpEnter", kHowToUseButton, kHelpClass, Closing::Enter},
                      CloseCase{"HelpEscape", kHowToUseButton, kHelpClass, Closing::Escape},
                      CloseCase{"HelpCloseBox", kHowToUseButton, kHelpClass, Closing::CloseBox},
                      CloseCase{"HelpSystemMenu", kHowToUseButton, kHelpClass, Closing::SystemMenu},
                      CloseCase{"HelpAltF4", kHowToUseButton, kHelpClass, Closing::AltF4}),
    [](const auto& info) { return std::string(info.param.name); });

// In the Help window, arrow keys leave the focus on Close, never on the
// instructions label.
TEST_F(HelpWindow, ArrowKeysKeepTheFocusOnClose) {
  const DWORD uiThread = GetCurrentThreadId();
  Open(kHowToUseButton, kHelpClass, [&](HWND help) {
    for (WORD key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
      KeysFromHelper({{key, false}, {key, true}});
      // SendInput returns before the key has been handled, so the focus is read only after a
      // pause.
      Sleep(200);
      EXPECT_EQ(FocusOf(uiThread), GetDlgItem(help, kCloseButton)) << "key " << key;
    }
    CloseFromHelper(help, Closing::Escape);
    WaitUntilGone(help);
  });
}

TEST_F(AboutWindow, EnterAndEscapeDoNothing) {
  Open(kAboutButton, kAboutClass, [&](HWND about) {
    CloseFromHelper(about, Closing::Enter);
    CloseFromHelper(about, Closing::Escape);
    // Gives both keys time to arrive. Without it the window would be found open simply because
    // nothing had been handled yet.
    Sleep(400);
    EXPECT_TRUE(IsWindowVisible(about));
    CloseFromHelper(about, Closing::CloseBox);
    WaitUntilGone(about);
  });
}

// While a modal window is open, clicks on the main window do nothing.
class MainWindowWhileModal : public ModalWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(MainWindowWhileModal, RefusesInputAndTakesItBackAfter) {
  const wchar_t* className = GetParam() == kAboutButton ? kAboutClass : kHelpClass;
  // With a title and a selected row, Add has something to write. An empty output box below
  // therefore shows that the click was refused, and the same Add click after closing shows that
  // this set-up does produce output.
  SetText(kTitleBox, L"t");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 3);
  Open(GetParam(), className, [&](HWND window) {
    RECT add;
    GetWindowRect(Control(kAddButton), &add);
    ClickFromHelper({(add.left + add.right) / 2, (add.top + add.bottom) / 2});
    // Disabling a window stops mouse and keyboard input but not sent messages, so its close box
    // can still be found by asking it.
    ClickFromHelper(CloseBox(window_));
    Sleep(400);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_EQ(WindowText(Control(kOutputBox)), L"");
    EXPECT_TRUE(IsWindowVisible(window));
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  Click(Control(kAddButton));
  EXPECT_NE(Text(kOutputBox), L"");
}

// WM_CLOSE from outside (the taskbar, a task manager) while the window is
// open is ignored; once it is closed, closing the main window ends the
// program with exit code 0.
TEST_P(MainWindowWhileModal, IgnoresCloseUntilTheWindowIsClosed) {
  const wchar_t* className = GetParam() == kAboutButton ? kAboutClass : kHelpClass;
  Open(GetParam(), className, [&](HWND window) {
    // A posted message reaches a window even while it is disabled, so it is the program's own
    // handling that has to ignore this one.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    Sleep(400);
    EXPECT_TRUE(IsWindow(window_));
    EXPECT_TRUE(IsWindowVisible(window));
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  MSG quit;
  EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  ASSERT_TRUE(IsWindow(window_));
  PostMessageW(window_, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
  // Only looks, without removing the message. Pump must therefore leave WM_QUIT in the queue; its
  // wParam is the exit code.
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}

// Keys meant for the main window (posted, or typed ahead) do nothing there
// while the modal window is open: Enter does not run Add behind it.
TEST_P(MainWindowWhileModal, KeysForItDoNothing) {
  const wchar_t* className = GetParam() == kAboutButton ? kAboutClass : kHelpClass;
  SetText(kTitleBox, L"t");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 3);
  Open(GetParam(), className, [&](HWND window) {
    for (int id : {kTitleBox, kCategoryList, kSeparatorBox, kAddButton}) {
      // Posted straight to each control, these pass by the disabled main window, which stops only
      // real input. Down, character and up together stand for one complete press of Enter.
      PostMessageW(Control(id), WM_KEYDOWN, VK_RETURN, 0x001C0001);
      PostMessageW(Control(id), WM_CHAR, L'\r', 0x001C0001);
      PostMessageW(Control(id), WM_KEYUP, VK_RETURN, 0xC01C0001);
    }
    Sleep(400);
    EXPECT_EQ(WindowText(Control(kOutputBox)), L"");
    EXPECT_TRUE(IsWindowVisible(window));
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  // Checked again after closing, so keys that were merely held back and delivered later would be
  // caught as well.
  EXPECT_EQ(Text(kOutputBox), L"");
}

// However the About or How-to-use button got the focus (here a click, then
// the focus given back when its window closed), Enter presses that button.
TEST_P(MainWindowWhileModal, EnterOnItsButtonFocusedByAClickOpensItAgain) {
  const wchar_t* className = GetParam() == kAboutButton ? kAboutClass : kHelpClass;
  SetText(kTitleBox, L"t");
  SendMessageW(Control(kCategoryList), LB_SETSEL, TRUE, 3);
  Open(GetParam(), className, [&](HWND window) {
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  // Enter is meaningful only if the focus came back to the button. The title and the selected row
  // are set so that an Enter which ran Add instead would show in the output box.
  ASSERT_EQ(FocusedId(), GetParam());
  EXPECT_TRUE(EnterOpens(className));
  EXPECT_EQ(Text(kOutputBox), L"");
}

INSTANTIATE_TEST_SUITE_P(Windows, MainWindowWhileModal,
                         ::testing::Values(kAboutButton, kHowToUseButton), [](const auto& info) {
                           return std::string(info.param == kAboutButton ? "About" : "Help");
                         });

// Enter on a focused About or How-to-use button opens its window.
TEST_F(ModalWindowTest, EnterOnTheirButtonsOpensTheWindows) {
  for (auto [opener, className] :
       {std::pair{kAboutButton, kAboutClass}, {kHowToUseButton, kHelpClass}}) {
    // WM_NEXTDLGCTL moves the default-button state along with the focus, which a bare SetFocus
    // does not do.
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(opener)), TRUE);
    EXPECT_TRUE(EnterOpens(className)) << opener;
  }
}

struct OpenedAt {
  HWND window = nullptr;
  RECT rect{};
};

class Reopening : public ModalWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(Reopening, GivesANewWindowAtTheDefaultPlace) {
  const wchar_t* className = GetParam() == kAboutButton ? kAboutClass : kHelpClass;
  OpenedAt first, second;
  Open(GetParam(), className, [&](HWND window) {
    first.window = window;
    GetWindowRect(window, &first.rect);
    // Moves the first window 150 pixels right and 120 down before closing it, so a position
    // remembered from last time would show up in the second opening.
    SetWindowPos(window, nullptr, first.rect.left + 150, first.rect.top + 120, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  Open(GetParam(), className, [&](HWND window) {
    second.window = window;
    GetWindowRect(window, &second.rect);
    EXPECT_FALSE(IsWindow(first.window));
    CloseFromHelper(window, Closing::AltF4);
    WaitUntilGone(window);
  });
  EXPECT_EQ(second.rect.left, first.rect.left);
  EXPECT_EQ(second.rect.top, first.rect.top);
}

INSTANTIATE_TEST_SUITE_P(Windows, Reopening, ::testing::Values(kAboutButton, kHowToUseButton),
                         [](const auto& info) {
                           return std::string(info.param == kAboutButton ? "About" : "Help");
                         });

// About is unowned with a taskbar button; Help is owned by a hidden window,
// which keeps it off the taskbar, and is not a tool window.
TEST_F(ModalWindowTest, OnlyAboutHasATaskbarButton) {
  Open(kAboutButton, kAboutClass, [&](HWND about) {
    EXPECT_EQ(GetWindow(about, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(GetWindowLongW(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    CloseFromHelper(about, Closing::AltF4);
    WaitUntilGone(about);
  });
  Open(kHowToUseButton, kHelpClass, [&](HWND help) {
    HWND owner = GetWindow(help, GW_OWNER);
    EXPECT_NE(owner, nullptr);
    EXPECT_NE(owner, window_);
    EXPECT_FALSE(IsWindowVisible(owner));
    // WS_EX_APPWINDOW would put Help on the taskbar in spite of its owner.
    EXPECT_FALSE(GetWindowLongW(help, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOOLWINDOW));
    CloseFromHelper(help, Closing::AltF4);
    WaitUntilGone(help);
  });
}

// A hundred openings of each leave the process's windows and GDI objects as
// they were after the first.
TEST_F(ModalWindowTest, OpeningAHundredTimesLeaksNothing) {
  for (auto [opener, className] :
       {std::pair{kAboutButton, kAboutClass}, {kHowToUseButton, kHelpClass}}) {
    const auto openAndClose = [&, className = className] {
      Open(opener, className, [](HWND window) {
        // A posted close needs neither the foreground nor the mouse, which suits a hundred
        // repeats. Each round still takes at least 170 ms because of the pauses in Open.
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        WaitUntilGone(window);
      });
    };
    // Whatever is created once and kept, such as a registered window class, is made in this first
    // round and so stays out of the comparison.
    openAndClose();
    const ObjectCounts before = CountObjects();
    for (int i = 0; i < 100; ++i) openAndClose();
    const ObjectCounts after = CountObjects();
    EXPECT_EQ(after.windows, before.windows) << opener;
    EXPECT_EQ(after.gdiObjects, before.gdiObjects) << opener;
  }
}

// Title bars and message boxes are drawn in the system's fonts, not
// Lumora's: those must have every letter of the captions and messages, or
// the Persian shows as boxes.
TEST(SystemFonts, HaveEveryLetterOfTheCaptionsAndMessages) {
  NONCLIENTMETRICSW metrics{};
  // Windows tells the version of the structure from its size, so this must be set before the call.
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const std::wstring texts[] = {kExpectedAboutCaption, kExpectedHelpCaption,
                                ToWide(kMessageNoTitle), ToWide(kMessageNoSeparator),
                                ToWide(kMessageNoCategory)};
  MemoryDC dc(nullptr);
  for (const LOGFONTW& systemFont : {metrics.lfCaptionFont, metrics.lfMessageFont}) {
    GdiObject<HFONT> font(CreateFontIndirectW(&systemFont));
    // Declared after the font and so destroyed before it; GDI does not delete a font that is still
    // selected into a DC.
    SelectedObject selected(dc, font.get());
    for (const std::wstring& text : texts) {
      // One index for each code unit. With the marking flag, a character the font lacks comes back
      // as 0xFFFF, and those are counted below.
      std::vector<WORD> glyphs(text.size());
      GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS);
      EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}), 0)
          << systemFont.lfFaceName << L" lacks letters of " << text;
    }
  }
}

}  // namespace
}  // namespace lumora::testing
