#include "win32/message_loop.h"

namespace lumora {
namespace {

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Gives dialog keys to `dialog` when the message is for it or a control of
// it, otherwise translates and dispatches the message.
void Dispatch(MSG& message, HWND dialog) {
  if (dialog != nullptr && IsDialogMessageW(dialog, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

HWND Root(HWND window) { return window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr; }

}  // namespace

void DispatchWithDialogKeys(MSG& message) { Dispatch(message, Root(message.hwnd)); }

int RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchWithDialogKeys(message);
  return static_cast<int>(message.wParam);
}

void RunModal(HWND window, HWND blocked) {
  EnableWindow(blocked, FALSE);
  ShowWindow(window, SW_SHOW);
  MSG message;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // Leave WM_QUIT for the outer loop.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    const bool forWindow = Root(message.hwnd) == window;
    if (!forWindow && IsInput(message.message)) continue;
    Dispatch(message, forWindow ? window : nullptr);
  }
  EndModal(blocked);
}

void EndModal(HWND blocked) {
  if (!IsWindowEnabled(blocked)) EnableWindow(blocked, TRUE);
  SetActiveWindow(blocked);
}

}  // namespace lumora
