// Base of Lumora's windows. Each window is described once, as data (class,
// caption, styles, client size, controls), and this class does the rest the
// same way for all of them: registers a class run by the dialog manager (so
// Tab, Enter and the default button behave as in any dialog), creates the
// window and its controls at the screen's dpi, owns their fonts until
// WM_NCDESTROY, runs the window modally when asked, and decides about
// WM_CLOSE. Messages reach the object captured at WM_NCCREATE.
#pragma once

#include <windows.h>

#include <span>

#include "win32/control_table.h"
#include "win32/dpi.h"
#include "win32/fonts.h"

namespace lumora {

enum class Taskbar {
  Default,    // as the system decides for an unowned window: a button
  OwnButton,  // a button of its own even while another window is open
  None,       // no button (owned by a hidden window; no tool-window caption)
};

struct WindowDescription {
  const wchar_t* className;
  const char16_t* caption;
  DWORD style;
  DWORD exStyle;
  int clientWidth, clientHeight;  // design pixels
  std::span<const ControlDefinition> controls;
  int defaultButton;  // the id that Enter presses; 0: none
  Taskbar taskbar;
};

// The application icon at the system's big and small icon sizes.
HICON ApplicationIcon(HINSTANCE instance, bool small);

class DialogWindow {
 public:
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;
  // Destroys the window if it is still there.
  virtual ~DialogWindow();

  HWND hwnd() const { return hwnd_; }

  // Creates the window with its controls, not yet shown.
  HWND Create(HINSTANCE instance);

  // Shows the window over `blocked`, which takes no input meanwhile, and
  // returns once the window has been closed.
  void RunModal(HWND blocked);

 protected:
  explicit DialogWindow(const WindowDescription& description) : description_(description) {}

  // After the controls exist.
  virtual void OnCreate() {}
  // Any message; true when handled, with its result.
  virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }
  // The window is going; the object stays.
  virtual void OnDestroy() {}

  // Closes the window as its title bar does: a modal window gives input back
  // to the window it blocked and is destroyed; any other window is destroyed.
  void Close();

  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  HINSTANCE instance() const { return instance_; }
  int dpi() const { return dpi_; }
  FontCache& fonts() { return fonts_; }

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  const WindowDescription& description_;
  HINSTANCE instance_ = nullptr;
  int dpi_ = kDesignDpi;
  FontCache fonts_;
  HWND hiddenOwner_ = nullptr;  // Taskbar::None
  HWND blocked_ = nullptr;      // while modal
};

// Builds a new window of this kind and runs it modally over `blocked`;
// returns once it has been closed.
template <class Window>
void ShowModal(HINSTANCE instance, HWND blocked) {
  Window window;
  if (window.Create(instance) != nullptr) window.RunModal(blocked);
}

}  // namespace lumora
