/*
 * Offers each message to its top-level window as dialog input first, and nests the same dispatch
 * for a modal window until it is destroyed.
 */
#include "ui/message_loop.h"

namespace lumora {

void DispatchWithDialogKeys(MSG& message) {
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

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
    DispatchWithDialogKeys(message);
  }
  // Normally a second call, as the window ran EndModal before destroying itself; it matters when
  // the loop broke off early with `blocked` still disabled.
  EndModal(blocked);
}

void EndModal(HWND blocked) {
  if (!IsWindowEnabled(blocked)) EnableWindow(blocked, TRUE);
  SetActiveWindow(blocked);
}

}  // namespace lumora
