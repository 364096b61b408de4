// Base of Lumora's windows: a window class run by the dialog manager (so Tab,
// Enter and the default button behave as in any dialog) whose procedure finds
// its object, captured at WM_NCCREATE, and hands every message to it.
#pragma once

#include <windows.h>

#include "ui/message_loop.h"

namespace lumora {

// Registers a class whose windows get dialog keyboard handling; repeated calls
// for the same name are harmless.
void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure);

// The application icon at the system's big and small icon sizes.
HICON ApplicationIcon(HINSTANCE instance, bool small);

template <class Window>
class DialogWindow {
 public:
  HWND hwnd() const { return hwnd_; }

 protected:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
      self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self != nullptr) {
      LRESULT result = 0;
      if (self->HandleMessage(message, wParam, lParam, result)) return result;
      if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
      }
    }
    return DefDlgProcW(hwnd, message, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
};

// Builds a new window of this kind and runs it modally over `blocked`; returns
// once it has been closed.
template <class Window>
void ShowModal(HINSTANCE instance, HWND blocked) {
  Window window(blocked);
  if (window.Create(instance) != nullptr) RunModal(window.hwnd(), blocked);
}

}  // namespace lumora
