/*
 * Turns test actions into injected keyboard and mouse input, then runs the message loop on the
 * calling thread until that input has been handled. Key, text and click helpers build a list of
 * INPUT records and pass it to Send, which dispatches until its trailing marker arrives; Pump then
 * lets the consequences settle. MessageBoxCloser works from a second thread instead, because a
 * message box keeps the UI thread inside a loop of its own.
 */
#include "window_driver.h"

#include <vector>

#include "win32/message_loop.h"

namespace lumora::testing {

void Pump(int quietMs) {
  // Timers and paints (a focused button's animation, the caret) never stop;
  // quiet means no other message for quietMs.
  const auto isBackground = [](UINT message) {
    return message == WM_TIMER || message == 0x0118 /* WM_SYSTIMER */ || message == WM_PAINT;
  };
  const DWORD limit = GetTickCount() + 10000;
  DWORD lastEvent = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        // Left in the queue for whoever runs the loop (or checks for it).
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (!isBackground(message.message)) lastEvent = GetTickCount();
      DispatchWithDialogKeys(message);
    }
    const DWORD now = GetTickCount();
    // With quietMs 80 and the last event 30 ms ago, the wait below lasts at most 50 ms. With
    // quietMs 0 the function returns as soon as the queue has been drained once.
    if (now > limit || now - lastEvent >= static_cast<DWORD>(quietMs)) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(quietMs) - (now - lastEvent),
                              QS_ALLINPUT);
  }
}

namespace {

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// Input reaches the queue some time after SendInput. A marker key released
// after the real input shows when all of it has arrived; a hook on this
// thread sees it in any loop, a message box's included, and defuses it.
constexpr WORD kMarkerKey = VK_F24;
bool markerSeen = false;

// Only removal counts, since the hook also runs for messages that are merely peeked at. The
// release arrives as WM_SYSKEYUP when Alt is down, so both forms are accepted. Turning it into
// WM_NULL keeps the marker from reaching a window as a key.
LRESULT CALLBACK MarkerHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE &&
      (message->message == WM_KEYUP || message->message == WM_SYSKEYUP) &&
      message->wParam == kMarkerKey) {
    markerSeen = true;
    message->message = WM_NULL;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void Send(std::vector<INPUT> inputs) {
  // Installed once, on the first call, for the thread making that call; later calls must come from
  // the same thread or their marker goes unseen.
  static HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, MarkerHook, nullptr, GetCurrentThreadId());
  (void)hook;
  inputs.push_back(KeyInput(kMarkerKey, true));
  // Cleared before SendInput, so a marker seen during an earlier call cannot end this wait early.
  markerSeen = false;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  const DWORD limit = GetTickCount() + 5000;
  // If dispatching a message opens a message box, the box's own loop may fetch the marker. The
  // hook still sets the flag, and this loop ends once that dispatch returns.
  while (!markerSeen && GetTickCount() < limit) {
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      DispatchWithDialogKeys(message);
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
}

}  // namespace

void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
  inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(key, true));
  // Modifiers are released in reverse order: Ctrl+V becomes Ctrl down, V down, V up, Ctrl up. With
  // no modifiers the loop body never runs.
  for (auto it = modifiers.end(); it != modifiers.begin();) inputs.push_back(KeyInput(*--it, true));
  Send(inputs);
  Pump();
}

void TypeText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  // A character beyond the BMP takes two units, so U+1F600 becomes four events: down and up for
  // each surrogate.
  for (wchar_t unit : text) {
    for (bool up : {false, true}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(input);
    }
  }
  Send(inputs);
  Pump();
}

void ClickAt(POINT screen, int quietMs) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> inputs(3);
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    // Absolute mouse coordinates run from 0 to 65535 across the primary screen. At a width of
    // 1920, x = 960 becomes 32785 and the last pixel, 1919, becomes 65535.
    input.mi.dx = MulDiv(screen.x, 65535, width - 1);
    input.mi.dy = MulDiv(screen.y, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  }
  inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  Send(inputs);
  Pump(quietMs);
}

void Click(HWND window, int quietMs) {
  RECT rect;
  GetWindowRect(window, &rect);
  ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, quietMs);
}

void SetClipboardText(const std::wstring& text) {
  // The terminating null is counted: "abc" needs four units, 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  CopyMemory(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  OpenClipboard(nullptr);
  EmptyClipboard();
  // Once this succeeds the system owns the memory, which is why it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

RECT RectInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // The RECT is passed as two points, its top left and bottom right corners, and both are
  // converted from screen coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND FindThreadWindow(DWORD threadId, const wchar_t* className) {
  struct Search {
    const wchar_t* className;
    HWND found;
  } search{className, nullptr};
  // Returning FALSE stops at the first match. The callback captures nothing, so the search state
  // travels through the LPARAM; found stays null when no window fits.
  EnumThreadWindows(
      threadId,
      [](HWND window, LPARAM data) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(data);
        wchar_t name[64];
        GetClassNameW(window, name, 64);
        if (IsWindowVisible(window) && lstrcmpW(name, s.className) == 0) {
          s.found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Construct this on the UI thread, before the call that shows the box: the thread id is taken
// here, and that call does not return until the box is closed.
MessageBoxCloser::MessageBoxCloser() : uiThread_(GetCurrentThreadId()) {
  thread_ = std::thread([this] {
    HWND box = nullptr;
    // 500 tries of 20 ms give the box about ten seconds to appear; after that seen_ keeps its
    // defaults, with shown false.
    for (int tries = 0; tries < 500 && box == nullptr; ++tries) {
      Sleep(20);
      box = FindThreadWindow(uiThread_, L"#32770");
    }
    if (box == nullptr) return;
    Sleep(100);  // let it finish showing
    seen_.shown = true;
    seen_.owner = GetWindow(box, GW_OWNER);
    wchar_t text[1024];
    GetWindowTextW(box, text, 1024);
    seen_.caption = text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[32];
      GetClassNameW(child, name, 32);
      if (lstrcmpiW(name, L"Static") != 0) continue;
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        if (IsWindowVisible(child)) {
          seen_.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        }
      } else {
        GetWindowTextW(child, text, 1024);
        seen_.text += text;
      }
    }
    // Closed with a real key press, as a user would.
    INPUT keys[2] = {};
    for (int i = 0; i < 2; ++i) {
      keys[i].type = INPUT_KEYBOARD;
      keys[i].ki.wVk = VK_RETURN;
      keys[i].ki.dwFlags = i == 1 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(2, keys, sizeof(INPUT));
  });
}

MessageBoxCloser::~MessageBoxCloser() {
  if (thread_.joinable()) thread_.join();
}

// Joining first makes seen_ readable without a lock. Call it after the box has closed, because a
// UI thread blocked here cannot answer the messages the worker uses to read the box.
SeenMessageBox MessageBoxCloser::Wait() {
  if (thread_.joinable()) thread_.join();
  return seen_;
}

}  // namespace lumora::testing
