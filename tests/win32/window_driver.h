// Drives Lumora's real windows in this process: real input through the
// system's input queue, the application's own message dispatch, and real
// message boxes read and closed from a second thread.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <thread>

namespace lumora::testing {

// Dispatches messages as the application's loop does until the queue has
// been quiet for `quietMs`.
void Pump(int quietMs = 80);

// A key pressed and released, with modifiers held around it.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
// Text typed as Unicode key strokes, one code unit at a time.
void TypeText(std::wstring_view text);
// Puts text on the clipboard, for a real Ctrl+V.
void SetClipboardText(const std::wstring& text);
// A left click at the centre of a window, or at a point on the screen, then
// the queue left quiet for `quietMs` (0: the click handled, nothing more).
void Click(HWND window, int quietMs = 80);
void ClickAt(POINT screen, int quietMs = 80);

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// Top-level windows of `threadId` with the given class, visible ones only.
HWND FindThreadWindow(DWORD threadId, const wchar_t* className);

struct SeenMessageBox {
  bool shown = false;
  std::wstring caption;
  std::wstring text;
  HICON icon = nullptr;  // what its icon control shows, if any
  HWND owner = nullptr;
};

// Waits on its own thread for a message box of the UI thread, reads it and
// presses Enter to close it; Wait() returns what it saw.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  ~MessageBoxCloser();
  SeenMessageBox Wait();

 private:
  DWORD uiThread_;
  SeenMessageBox seen_;
  std::thread thread_;
};

}  // namespace lumora::testing
