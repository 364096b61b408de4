// The one message loop of the user-interface thread, and the nested loop that
// makes a window modal.
#pragma once

#include <windows.h>

namespace lumora {

// Gives dialog keys (Tab, Enter, Escape, Space, arrows) to the top-level
// window the message is for, otherwise translates and dispatches it.
void DispatchWithDialogKeys(MSG& message);

// Runs until WM_QUIT, dispatching as above; returns the exit code.
int RunMessageLoop();

// Shows `window` and runs messages until it is destroyed, with `blocked`
// disabled meanwhile. Keyboard and mouse input aimed at any other window
// (posted, or typed ahead) is dropped, and only `window` gets dialog keys.
void RunModal(HWND window, HWND blocked);

// Gives input back to the blocked window; call while the modal one still
// exists, so activation returns to the blocked window and not elsewhere.
void EndModal(HWND blocked);

}  // namespace lumora
