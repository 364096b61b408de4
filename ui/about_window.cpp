/*
 * Builds the About window from a constant table of four static labels and colours them as they
 * paint. ShowAboutWindow hands the AboutWindow type to ShowModal; Create then registers the class
 * and makes the window, and WM_CREATE fills it with controls through fonts_. Closing releases the
 * blocked window before destroying this one.
 */
#include "ui/about_window.h"

#include <commctrl.h>

#include <array>

#include "ui/control_table.h"
#include "ui/dialog_window.h"
#include "ui/identity.h"
#include "ui/message_loop.h"

namespace lumora {
namespace {

constexpr FontSpec kSans{L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET};
constexpr FontSpec kTahomaBold{L"Tahoma", 900, true, ARABIC_CHARSET};
constexpr FontSpec kTahomaLargeBold{L"Tahoma", 975, true, ARABIC_CHARSET};

// The e-mail and site lines reach past the client area and are cut off there.
// clang-format off
constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
// The second label starts at 8 and is 260 wide, so it ends at 268 while the client area is 232
// wide. SS_NOPREFIX in kLabel keeps an ampersand in a text as a plain character.
constexpr std::array<ControlSpec, 4> kAboutControls{{
    {kAboutLabel2, WC_STATICW, L"سازنده: " LUMORA_MAKER_NAME, kLabel, 0, {72, 16, 95, 22}, 0, &kSans},
    {kAboutLabel1, WC_STATICW, L"E-mail : " LUMORA_CONTACT_EMAIL, kLabel, 0, {8, 48, 260, 36}, 0, &kTahomaBold},
    {kAboutLabel3, WC_STATICW, L"site : " LUMORA_WEB_ADDRESS, kLabel, 0, {28, 84, 260, 36}, 0, &kTahomaLargeBold},
    {kAboutLabel4, WC_STATICW, kMarkWord, kLabel, 0, {8, 8, 41, 25}, 0, nullptr},
}};
// clang-format on

struct LabelColors {
  int id;
  int text;     // system colour index
  bool opaque;  // otherwise the window shows through
};
// Matched to the controls by id, so a label added to the table above needs an entry here to get
// its own text colour.
constexpr LabelColors kLabelColors[] = {
    {kAboutLabel2, COLOR_BTNTEXT, false},
    {kAboutLabel1, COLOR_INFOTEXT, false},
    {kAboutLabel3, COLOR_INFOTEXT, false},
    {kAboutLabel4, COLOR_SCROLLBAR, true},
};

constexpr DWORD kAboutStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
// Unowned, with its own taskbar button while open.
constexpr DWORD kAboutExStyle = WS_EX_APPWINDOW;

class AboutWindow : public DialogWindow<AboutWindow> {
 public:
  explicit AboutWindow(HWND blocked) : blocked_(blocked) {}

  HWND Create(HINSTANCE instance) {
    // Must be set before CreateWindowExW, which sends WM_CREATE before it returns, and that
    // handler scales the controls by dpi_.
    dpi_ = ScreenDpi();
    RegisterDialogClass(instance, kAboutClass, Procedure);
    // The style and extended style must match those passed to CreateWindowExW, or the frame would
    // take a different share and the client area would miss its intended size.
    const SIZE size = WindowSizeForClient(kAboutClientWidth, kAboutClientHeight, kAboutStyle,
                                          kAboutExStyle, dpi_);
    return CreateWindowExW(kAboutExStyle, kAboutClass, L"درباره ما", kAboutStyle, CW_USEDEFAULT,
                           CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, this);
  }

 private:
  friend class DialogWindow<AboutWindow>;

  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
      case WM_CREATE:
        fonts_.CreateControls(hwnd_, kAboutControls, dpi_);
        return false;
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORDLG:
        result = OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        return true;
      case WM_CLOSE:
        // The blocked window is released first, since Windows cannot activate a window that is
        // still disabled when this one disappears.
        EndModal(blocked_);
        DestroyWindow(hwnd_);
        result = 0;
        return true;
      case WM_DESTROY:
        fonts_.Release();
        return false;
      default:
        return false;
    }
  }

  // Runs each time a label is about to paint. A handle whose id is not in the table gets just the
  // window background. The returned brush belongs to the system and must not be deleted.
  LRESULT OnControlColor(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    for (const LabelColors& label : kLabelColors) {
      if (label.id != id) continue;
      SetTextColor(dc, GetSysColor(label.text));
      SetBkMode(dc, label.opaque ? OPAQUE : TRANSPARENT);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }

  HWND blocked_;
  int dpi_ = kDesignDpi;
  ControlFonts fonts_;
};

}  // namespace

void ShowAboutWindow(HINSTANCE instance, HWND blocked) { ShowModal<AboutWindow>(instance, blocked); }

}  // namespace lumora
