/*
 * Shows a fixed text with one button in a modal window that the base class builds from a two-row
 * table; the derived class adds the initial focus, the button's command and the colours.
 */
#include "win32/help_window.h"

#include <commctrl.h>

#include <array>

#include "core/texts.h"
#include "win32/dialog_window.h"

namespace lumora {
namespace {

// clang-format off
constexpr std::array<ControlDefinition, 2> kHelpControls{{
    {kInstructionsLabel, WC_STATICW, kInstructionsText, SS_LEFT | kLabelStyle, 0, kInstructionsBounds, 0, &kTahoma},
    {kCloseButton, WC_BUTTONW, kCloseButtonText, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, {245, 77, 78, 29}, 0, nullptr},
}};
// clang-format on

// Off the taskbar, with a normal dialog caption.
constexpr WindowDescription kHelpWindow{
    kHelpClass,          kHelpCaption,     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
    WS_EX_DLGMODALFRAME, kHelpClientWidth, kHelpClientHeight,
    kHelpControls,       kCloseButton,     Taskbar::None};

class HelpWindow : public DialogWindow {
 public:
  HelpWindow() : DialogWindow(kHelpWindow) {}

 private:
  void OnCreate() override { SetFocus(Control(kCloseButton)); }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& result) override {
    switch (message) {
      case WM_COMMAND:
        // Close destroys the window before it returns, leaving hwnd_ null. Returning true then
        // keeps the base from calling DefDlgProcW with it; the object itself lives until ShowModal
        // ends.
        if (LOWORD(wParam) == kCloseButton && HIWORD(wParam) == BN_CLICKED) Close();
        result = 0;
        return true;
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORDLG:
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
        // The text is drawn without a background of its own, so the returned brush shows behind
        // it.
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void ShowHelpWindow(HINSTANCE instance, HWND blocked) { ShowModal<HelpWindow>(instance, blocked); }

}  // namespace lumora
