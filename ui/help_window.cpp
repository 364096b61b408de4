/*
 * Shows the instructions in a modal window with one text and one closing button. ShowModal builds
 * the object, creates its window and loops until that window is destroyed; meanwhile
 * DialogWindow's procedure passes messages to HandleMessage. The button and the caption's close
 * box both lead to OnCloseClick, which gives input back to the blocked window and then destroys
 * this one, and that ends the loop.
 */
#include "ui/help_window.h"

#include <commctrl.h>

#include <array>

#include "ui/control_table.h"
#include "ui/dialog_window.h"
#include "ui/message_loop.h"

namespace lumora {
namespace {

constexpr FontSpec kTahoma{L"Tahoma", 825, false, ARABIC_CHARSET};

// clang-format off
constexpr std::array<ControlSpec, 2> kHelpControls{{
    {kHelpLabel1, WC_STATICW,
     L"منظور استفاده ابتدا نامي را که ميخواهيد پس از تگ قرار گيرد را در فيلد \"عنوان مطلب\" وارد کرده سپس جدا کننده موردنظر را در فيلد \"جداکننده\" مشخص کنيد. در انتها نيز يکي از دسته هاي مورد نياز را از ليست موضوع انتخاب کنيد و دکمه \"اضافه کردن\" را فشار دهيد",
     SS_LEFT | SS_NOPREFIX, 0, {14, 14, 309, 57}, 0, &kTahoma},
    {kHelpCommand1, WC_BUTTONW, L"بستن", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, {245, 77, 78, 29}, 0, nullptr},
}};
// clang-format on

constexpr DWORD kHelpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kHelpExStyle = WS_EX_DLGMODALFRAME;

class HelpWindow : public DialogWindow<HelpWindow> {
 public:
  explicit HelpWindow(HWND blocked) : blocked_(blocked) {}

  HWND Create(HINSTANCE instance) {
    // Set before CreateWindowExW, because WM_CREATE arrives inside that call and OnCreate already
    // passes this value on for the controls.
    dpi_ = ScreenDpi();
    RegisterDialogClass(instance, kHelpClass, Procedure);
    // Owned by a hidden window: that keeps it off the taskbar without a tool
    // window's small caption, and names no window of ours as its owner.
    taskbarHider_ = CreateWindowExW(0, WC_STATICW, nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    instance, nullptr);
    const SIZE size =
        WindowSizeForClient(kHelpClientWidth, kHelpClientHeight, kHelpStyle, kHelpExStyle, dpi_);
    return CreateWindowExW(kHelpExStyle, kHelpClass, L"راهنما استفاده از برنامه", kHelpStyle, CW_USEDEFAULT,
                           CW_USEDEFAULT, size.cx, size.cy, taskbarHider_, nullptr, instance, this);
  }

  // Runs after the modal loop. If WM_QUIT broke that loop off, the help window still exists and
  // goes down here with its owner, while the members its WM_DESTROY uses are still alive.
  ~HelpWindow() {
    if (taskbarHider_ != nullptr) DestroyWindow(taskbarHider_);
  }

 private:
  friend class DialogWindow<HelpWindow>;

  // True means `result` is the answer; false passes the message on to DefDlgProcW, even after work
  // was done here.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) {
    switch (message) {
      case WM_CREATE:
        OnCreate();
        return false;
      case WM_COMMAND:
        if (LOWORD(wParam) == kHelpCommand1 && HIWORD(wParam) == BN_CLICKED) OnCloseClick();
        result = 0;
        return true;
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORDLG:
        result = OnControlColor(reinterpret_cast<HDC>(wParam));
        return true;
      case WM_CLOSE:
        OnCloseClick();
        result = 0;
        return true;
      case WM_DESTROY:
        fonts_.Release();
        return false;
      default:
        return false;
    }
  }

  void OnCreate() {
    fonts_.CreateControls(hwnd_, kHelpControls, dpi_);
    SendMessageW(hwnd_, DM_SETDEFID, kHelpCommand1, 0);
    // CreateWindowExW sends no WM_INITDIALOG, so the first focus is set by hand.
    SetFocus(GetDlgItem(hwnd_, kHelpCommand1));
  }

  // Unloads the window: closed and destroyed.
  void OnCloseClick() {
    EndModal(blocked_);
    DestroyWindow(hwnd_);
  }

  LRESULT OnControlColor(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkMode(dc, TRANSPARENT);
    // A system brush, which the receiver must not delete.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }

  HWND blocked_;
  HWND taskbarHider_ = nullptr;
  int dpi_ = kDesignDpi;
  ControlFonts fonts_;
};

}  // namespace

void ShowHelpWindow(HINSTANCE instance, HWND blocked) { ShowModal<HelpWindow>(instance, blocked); }

}  // namespace lumora
