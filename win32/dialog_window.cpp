/*
 * Runs a window from its description through the dialog manager. Create registers the class and
 * makes the window; WM_NCCREATE ties the object to the handle, and from then on Procedure passes
 * messages to Handle, which builds the controls, guards closing and offers the rest to OnMessage
 * before DefDlgProcW. WM_NCDESTROY cuts the tie, so the object may outlive its window.
 */
#include "win32/dialog_window.h"

#include <commctrl.h>

#include "win32/message_loop.h"
#include "win32/resources/resource_ids.h"
#include "win32/text.h"

namespace lumora {
namespace {

void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  // A second window of the same class finds it registered and reuses it.
  if (GetClassInfoExW(instance, className, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  // DefDlgProcW keeps its own state in these extra bytes.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hIcon = ApplicationIcon(instance, false);
  windowClass.hIconSm = ApplicationIcon(instance, true);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

}  // namespace

HICON ApplicationIcon(HINSTANCE instance, bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  // Shared: the system keeps one copy, nothing to free.
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(LUMORA_ICON_GROUP), IMAGE_ICON, size, size, LR_SHARED));
}

DialogWindow::~DialogWindow() {
  // The window goes before its hidden owner, whose destruction would take it along. The derived
  // part is already gone here, so OnDestroy runs as the base's empty version.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  if (hiddenOwner_ != nullptr) DestroyWindow(hiddenOwner_);
}

HWND DialogWindow::Create(HINSTANCE instance) {
  // Set before CreateWindowExW, because WM_CREATE runs inside that call and builds the controls
  // from dpi_.
  instance_ = instance;
  dpi_ = ScreenDpi();
  const WindowDescription& d = description_;
  RegisterDialogClass(instance, d.className, Procedure);
  DWORD exStyle = d.exStyle;
  HWND owner = nullptr;
  if (d.taskbar == Taskbar::OwnButton) exStyle |= WS_EX_APPWINDOW;
  if (d.taskbar == Taskbar::None) {
    hiddenOwner_ = CreateWindowExW(0, WC_STATICW, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, nullptr);
    owner = hiddenOwner_;
  }
  // Measured with the final exStyle, the same one the window is created with, so the client area
  // comes out as described.
  const SIZE size = WindowSizeForClient(d.clientWidth, d.clientHeight, d.style, exStyle, dpi_);
  return CreateWindowExW(exStyle, d.className, AsWide(d.caption), d.style, CW_USEDEFAULT,
                         CW_USEDEFAULT, size.cx, size.cy, owner, nullptr, instance, this);
}

void DialogWindow::RunModal(HWND blocked) {
  blocked_ = blocked;
  lumora::RunModal(hwnd_, blocked);
}

void DialogWindow::Close() {
  // Input goes back while this window still exists, so activation returns
  // to the blocked window and not elsewhere.
  if (blocked_ != nullptr) EndModal(blocked_);
  blocked_ = nullptr;
  DestroyWindow(hwnd_);
}

LRESULT CALLBACK DialogWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<DialogWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages can arrive before WM_NCCREATE, such as WM_GETMINMAXINFO; with no object yet, they get
  // default handling.
  if (self == nullptr) return DefDlgProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT DialogWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateControls(hwnd_, description_.controls, dpi_, fonts_);
      if (description_.defaultButton != 0) {
        SendMessageW(hwnd_, DM_SETDEFID, static_cast<WPARAM>(description_.defaultButton), 0);
      }
      OnCreate();
      return DefDlgProcW(hwnd_, message, wParam, lParam);
    case WM_CLOSE:
      // A disabled window has a modal window or a message box over it, whose
      // loop is still running: it is closed first.
      if (IsWindowEnabled(hwnd_)) Close();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return DefDlgProcW(hwnd_, message, wParam, lParam);
    case WM_NCDESTROY: {
      HWND hwnd = hwnd_;
      // The children are gone by now, so no control still uses the fonts. Clearing hwnd_ keeps the
      // destructor from destroying the window twice; the local copy serves the last default call.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      fonts_.Release();
      return DefDlgProcW(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }
  LRESULT result = 0;
  if (OnMessage(message, wParam, lParam, result)) return result;
  return DefDlgProcW(hwnd_, message, wParam, lParam);
}

}  // namespace lumora
