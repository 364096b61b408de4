/*
 * Builds the main window from a table of controls and connects them to the add command. The base
 * class creates the controls and calls OnCreate, which sets limits, loads the logo and fills the
 * category list; later notifications go through a table in OnMessage to the handlers. Add passes
 * the window itself to RunAddCommand, and the small methods at the end read and change the
 * controls. List rows and category indexes are the same numbers, which filling and reading both
 * depend on.
 */
#include "win32/main_window.h"

#include <commctrl.h>

#include <array>
#include <iterator>

#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/texts.h"
#include "win32/about_window.h"
#include "win32/help_window.h"
#include "win32/resources/resource_ids.h"
#include "win32/text.h"

namespace lumora {
namespace {

// The main window in tab order; frame children are placed from the frame's
// corner.
// clang-format off
constexpr std::array<ControlDefinition, 14> kMainControls{{
    {kDetailsFrame, WC_BUTTONW, kDetailsFrameText, BS_GROUPBOX | BS_FLAT, 0, {7, 7, 365, 50}, 0, nullptr},
    {kSeparatorBox, WC_EDITW, kInitialSeparator, ES_CENTER | WS_TABSTOP, WS_EX_CLIENTEDGE, {7, 20, 29, 24}, kDetailsFrame, &kSansLargeBold},
    {kTitleBox, WC_EDITW, u"", ES_RIGHT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, {119, 20, 178, 19}, kDetailsFrame, &kSans},
    {kSeparatorLabel, WC_STATICW, kSeparatorLabelText, SS_RIGHT | kLabelStyle, 0, {39, 21, 74, 13}, kDetailsFrame, &kTahoma},
    {kTitleLabel, WC_STATICW, kTitleLabelText, SS_RIGHT | kLabelStyle, 0, {301, 21, 57, 15}, kDetailsFrame, &kTahoma},
    {kSubjectFrame, WC_BUTTONW, kSubjectFrameText, BS_GROUPBOX | BS_FLAT, 0, {378, 63, 106, 309}, 0, nullptr},
    {kOutputBox, WC_EDITW, u"", ES_MULTILINE | ES_RIGHT | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE | WS_EX_RTLREADING, {7, 70, 365, 302}, 0, &kTahoma},
    {kAddButton, WC_BUTTONW, kAddButtonText, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, {210, 378, 113, 29}, 0, &kTahoma},
    {kCategoryList, WC_LISTBOXW, u"", LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE | WS_EX_RTLREADING, {7, 42, 85, 251}, kSubjectFrame, &kSans},
    {kAllBox, WC_BUTTONW, kAllBoxText, BS_AUTOCHECKBOX | BS_FLAT | WS_TABSTOP, 0, {7, 21, 85, 15}, kSubjectFrame, nullptr},
    {kAboutButton, WC_BUTTONW, kAboutButtonText, BS_PUSHBUTTON | WS_TABSTOP, 0, {7, 378, 85, 29}, 0, nullptr},
    {kHowToUseButton, WC_BUTTONW, kHowToUseButtonText, BS_PUSHBUTTON | WS_TABSTOP, 0, {98, 378, 106, 29}, 0, &kTahoma},
    {kWebAddressLabel, WC_STATICW, kWebAddressText, SS_LEFT | kLabelStyle, 0, {328, 384, 153, 17}, 0, &kComicBold},
    {kLogo, WC_STATICW, u"", SS_OWNERDRAW, 0, {399, 0, 59, 56}, 0, nullptr},
}};
// clang-format on

}  // namespace

std::span<const ControlDefinition> MainWindowControls() { return kMainControls; }

namespace {

constexpr WindowDescription kMainWindow{kMainClass,
                                        kApplicationTitle,
                                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                        0,
                                        kMainClientWidth,
                                        kMainClientHeight,
                                        kMainControls,
                                        kAddButton,
                                        Taskbar::Default};

// The logo is a 256-colour bitmap of this size whose magenta pixels are
// transparent.
constexpr int kLogoWidth = 59;
constexpr int kLogoHeight = 56;
constexpr COLORREF kLogoTransparent = RGB(255, 0, 255);

// Enter and Escape belong to the dialog manager, not to the output box: Enter
// presses Add (Ctrl+Enter still starts a line), Tab moves on, and Escape is
// kept from the edit control, which would otherwise close the window.
LRESULT CALLBACK OutputBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR) {
  // A null lParam is a general question; otherwise it points to the key message being decided.
  // Without DLGC_WANTALLKEYS in the answer the dialog manager takes the key, while Ctrl+Enter and
  // Ctrl+Tab keep the edit control's own answer.
  if (message == WM_GETDLGCODE && lParam != 0) {
    const MSG& key = *reinterpret_cast<const MSG*>(lParam);
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (key.message == WM_KEYDOWN &&
        (key.wParam == VK_ESCAPE ||
         (!control && (key.wParam == VK_RETURN || key.wParam == VK_TAB)))) {
      return DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTALLKEYS;
    }
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) return 0;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Any surrogate counts, even in a whole pair: U+1F600 is D83D DE00, and D83D alone already gives
// true.
bool HoldsHalfASurrogatePair(const std::wstring& text) {
  for (wchar_t unit : text) {
    if (IS_HIGH_SURROGATE(unit) || IS_LOW_SURROGATE(unit)) return true;
  }
  return false;
}

}  // namespace

MainWindow::MainWindow() : DialogWindow(kMainWindow) {
  // The common controls are ready before any window or control of ours.
  InitCommonControls();
}

void MainWindow::OnCreate() {
  // The limit binds typing and pasting, not SetWindowTextW. Zero in the next two calls does not
  // mean nothing: it raises the limit to the control's maximum.
  SendMessageW(Control(kSeparatorBox), EM_LIMITTEXT, 1, 0);
  SendMessageW(Control(kTitleBox), EM_LIMITTEXT, 0, 0);
  SendMessageW(Control(kOutputBox), EM_LIMITTEXT, 0, 0);
  SetWindowSubclass(Control(kOutputBox), OutputBoxProcedure, 0, 0);
  SizeLabelToText(kSeparatorLabel);
  // A DIB section keeps the bitmap's own colours instead of mapping them to the display, so the
  // transparent colour still matches in OnDrawLogo.
  logo_.Reset(static_cast<HBITMAP>(LoadImageW(instance(), MAKEINTRESOURCEW(LUMORA_LOGO_BITMAP),
                                              IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  OnLoad();
}

bool MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  struct CommandHandler {
    int id;
    WORD code;
    void (MainWindow::*handler)();
  };
  static constexpr CommandHandler kCommandHandlers[] = {
      {kAddButton, BN_CLICKED, &MainWindow::OnAddClick},
      {kAllBox, BN_CLICKED, &MainWindow::OnAllClick},
      {kAboutButton, BN_CLICKED, &MainWindow::OnAboutClick},
      {kHowToUseButton, BN_CLICKED, &MainWindow::OnHowToUseClick},
      {kSeparatorBox, EN_CHANGE, &MainWindow::OnSeparatorChange},
  };
  switch (message) {
    case WM_COMMAND:
      // Both id and code must match, as one control sends several codes. Anything without a row,
      // such as EN_CHANGE from the title box, counts as handled and does nothing.
      for (const CommandHandler& command : kCommandHandlers) {
        if (command.id == LOWORD(wParam) && command.code == HIWORD(wParam)) {
          (this->*command.handler)();
        }
      }
      result = 0;
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
      result = OnControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
      return true;
    case WM_DRAWITEM:
      OnDrawLogo(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void MainWindow::OnLoad() {
  HWND list = Control(kCategoryList);
  for (int index = 0; index < kCategoryCount; ++index) {
    // The list is created without LBS_SORT, so each row number equals its category index, as
    // IsSelected expects. The temporary string lives until SendMessageW returns, and the list box
    // keeps a copy.
    SendMessageW(list, LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(ToWide(DisplayText(index)).c_str()));
  }
}

void MainWindow::OnAddClick() { RunAddCommand(*this); }

// The check box has toggled itself before BN_CLICKED arrives, so its new state is copied to each
// row: ticking selects all, unticking clears all, whatever was picked by hand.
void MainWindow::OnAllClick() {
  HWND list = Control(kCategoryList);
  const int rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    const bool ticked = SendMessageW(Control(kAllBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(list, LB_SETSEL, ticked, row);
  }
}

void MainWindow::OnAboutClick() { ShowAboutWindow(instance(), hwnd_); }

void MainWindow::OnHowToUseClick() { ShowHelpWindow(instance(), hwnd_); }

// The separator box holds one UTF-16 code unit, so a character made of two (a
// surrogate pair, such as an emoji) cannot fit. Whatever way it came (typed,
// pasted by menu or Shift+Insert, an input method), the box is checked after
// every change and a half pair is refused, leaving what was there before.
void MainWindow::OnSeparatorChange() {
  HWND box = Control(kSeparatorBox);
  const std::wstring text = WindowText(box);
  if (!HoldsHalfASurrogatePair(text)) {
    separator_ = text;
    return;
  }
  // This raises EN_CHANGE again and re-enters the method; the restored text holds no surrogate, so
  // the second pass just stores it and returns. Setting the text moves the caret to the start, so
  // it is put back at the end.
  SetWindowTextW(box, separator_.c_str());
  SendMessageW(box, EM_SETSEL, separator_.size(), separator_.size());
}

void MainWindow::OnDrawLogo(const DRAWITEMSTRUCT& item) const {
  const RECT& rect = item.rcItem;
  // Painted first, so transparent pixels show the window colour and a logo that failed to load
  // leaves a plain area.
  FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_WINDOW));
  if (logo_.get() == nullptr) return;
  // Order matters: picture is destroyed first and puts the old bitmap back before source deletes
  // its device context.
  MemoryDC source(item.hDC);
  SelectedObject picture(source, logo_.get());
  // Stretches to the control: at 120 dpi the 59 x 56 bitmap fills 74 x 70.
  GdiTransparentBlt(item.hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    source, 0, 0, kLogoWidth, kLogoHeight, kLogoTransparent);
}

LRESULT MainWindow::OnControlColor(HDC dc, HWND control) const {
  // The web-address label stands on the menu colour, all else on the window's.
  const int background = control == Control(kWebAddressLabel) ? COLOR_MENU : COLOR_WINDOW;
  // Text background and returned brush use the same colour, so no box shows around the text.
  // System brushes are not ours to delete.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

void MainWindow::OnDestroy() {
  // The bitmap is selected into a device context just during OnDrawLogo, so it can be deleted
  // here.
  logo_.Reset();
  PostQuitMessage(0);
}

void MainWindow::SizeLabelToText(int id) {
  HWND label = Control(id);
  const std::wstring text = WindowText(label);
  RECT extent{};
  {
    WindowDC dc(label);
    // A fresh device context holds the system font, so the label's own must be selected or the
    // size would be wrong.
    SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing and grows extent from (0, 0), so right and bottom are the text's
    // width and height.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  }
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::FocusControl(int id) {
  // Unlike SetFocus, this lets the dialog manager update the default button and select an edit
  // box's text.
  SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
}

std::u16string MainWindow::TitleText() { return FromWide(WindowText(Control(kTitleBox))); }

std::u16string MainWindow::SeparatorText() { return FromWide(WindowText(Control(kSeparatorBox))); }

int MainWindow::SelectedCount() {
  return static_cast<int>(SendMessageW(Control(kCategoryList), LB_GETSELCOUNT, 0, 0));
}

bool MainWindow::IsSelected(int categoryIndex) {
  // An index out of range gives LB_ERR, which is -1, so it counts as not selected.
  return SendMessageW(Control(kCategoryList), LB_GETSEL, static_cast<WPARAM>(categoryIndex), 0) > 0;
}

void MainWindow::SetOutputText(std::u16string_view text) {
  SetWindowTextW(Control(kOutputBox), ToWide(text).c_str());
}

void MainWindow::ShowMessage(std::u16string_view text, MessageIcon icon) {
  const UINT style = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
  // Owned by hwnd_, so the main window is disabled until the box is answered.
  MessageBoxW(hwnd_, ToWide(text).c_str(), AsWide(kApplicationTitle), style);
}

void MainWindow::FocusTitle() { FocusControl(kTitleBox); }

void MainWindow::FocusSeparator() { FocusControl(kSeparatorBox); }

void MainWindow::FocusCategoryList() { FocusControl(kCategoryList); }

}  // namespace lumora
