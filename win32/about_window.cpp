/*
 * Puts up a modal window of four static labels and colours them from system colours.
 * ShowAboutWindow runs AboutWindow through ShowModal; the window's layout is constant data handed
 * to its base class, and its one override answers the colour messages sent before painting,
 * looking labels up by control id.
 */
#include "win32/about_window.h"

#include <commctrl.h>

#include <array>

#include "core/texts.h"
#include "win32/dialog_window.h"

namespace lumora {
namespace {

// The e-mail and site lines reach past the client area and are cut off there.
// clang-format off
constexpr DWORD kAboutLabel = SS_LEFT | kLabelStyle;
constexpr std::array<ControlDefinition, 4> kAboutControls{{
    {kMakerLabel, WC_STATICW, kMakerText, kAboutLabel, 0, {72, 16, 95, 22}, 0, &kSans},
    {kEmailLabel, WC_STATICW, kEmailText, kAboutLabel, 0, {8, 48, 260, 36}, 0, &kTahomaBold},
    {kSiteLabel, WC_STATICW, kSiteText, kAboutLabel, 0, {28, 84, 260, 36}, 0, &kTahomaLargeBold},
    {kMarkLabel, WC_STATICW, kMarkText, kAboutLabel, 0, {8, 8, 41, 25}, 0, nullptr},
}};
// clang-format on

// Unowned, with its own taskbar button while open; no buttons, so it closes
// by its title bar only.
constexpr WindowDescription kAboutWindow{kAboutClass,
                                         kAboutCaption,
                                         WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                         0,
                                         kAboutClientWidth,
                                         kAboutClientHeight,
                                         kAboutControls,
                                         0,
                                         Taskbar::OwnButton};

struct LabelColors {
  int id;
  int text;     // system colour index
  bool opaque;  // otherwise the window shows through
};
// Ids must match those in kAboutControls. A label without a row here still gets the window
// background, but its text colour and background mode stay as the device context had them.
constexpr LabelColors kLabelColors[] = {
    {kMakerLabel, COLOR_BTNTEXT, false},
    {kEmailLabel, COLOR_INFOTEXT, false},
    {kSiteLabel, COLOR_INFOTEXT, false},
    {kMarkLabel, COLOR_SCROLLBAR, true},
};

class AboutWindow : public DialogWindow {
 public:
  AboutWindow() : DialogWindow(kAboutWindow) {}

 private:
  // True means result holds the answer; false leaves result untouched and the message unhandled
  // here. For both colour messages wParam carries the device context and lParam the window to be
  // painted.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORDLG:
        result = OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        return true;
      default:
        return false;
    }
  }

  static LRESULT OnControlColor(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    for (const LabelColors& label : kLabelColors) {
      if (label.id != id) continue;
      SetTextColor(dc, GetSysColor(label.text));
      SetBkMode(dc, label.opaque ? OPAQUE : TRANSPARENT);
    }
    // Fills the character cells of opaque text, so kMarkLabel's match the brush returned below.
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // Windows paints the background with this brush. It is a system brush, owned by Windows, so it
    // must not be deleted.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
};

}  // namespace

void ShowAboutWindow(HINSTANCE instance, HWND blocked) {
  ShowModal<AboutWindow>(instance, blocked);
}

}  // namespace lumora
