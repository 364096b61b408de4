// The one message loop of the user-interface thread, and the nested loop that
// makes a window modal.
#pragma once

#include <windows.h>

namespace lumora {

// Gives dialog keys (Tab, Enter, Escape, Space, arrows) to the top-level
// window the message is for, otherwise translates and dispatches it.
void DispatchWithDialogKeys(MSG& message);

// Runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

// Shows `window` and runs messages until it is destroyed, with `blocked`
// disabled meanwhile. The modal window must call EndModal before it goes.
void RunModal(HWND window, HWND blocked);

// Gives input back to the blocked window; call while the modal one still
// exists, so activation returns to the blocked window and not elsewhere.
void EndModal(HWND blocked);

}  // namespace lumora
