/*
 * Builds the main window, answers its messages and serves as the window operations that tag
 * generation works through. Create makes the window; WM_CREATE, still inside that call, creates
 * the controls and then fills the list. A press of Add passes the window itself to
 * RunGenerationCommand, for which the overrides at the end read the boxes and the selection and
 * write the output. The user's input stays in the controls, looked up by id, and is not copied
 * into members. WM_DESTROY releases the logo and the fonts and ends the message loop.
 */
#include "ui/main_window.h"

#include <commctrl.h>
#include <olectl.h>

#include <array>
#include <iterator>

#include "resources/resource_ids.h"
#include "tags/catalogue.h"
#include "tags/generation.h"
#include "ui/about_window.h"
#include "ui/help_window.h"
#include "ui/identity.h"
#include "ui/text.h"

namespace lumora {
namespace {

constexpr FontSpec kSans{L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET};
constexpr FontSpec kSansLargeBold{L"Microsoft Sans Serif", 975, true, ARABIC_CHARSET};
constexpr FontSpec kTahoma{L"Tahoma", 825, false, ARABIC_CHARSET};
constexpr FontSpec kComicBold{L"Comic Sans MS", 825, true, ANSI_CHARSET};

// Each tab stop opens a group of its own, so an arrow key does not carry the focus from one
// control to the next.
constexpr DWORD kTabStop = WS_TABSTOP | WS_GROUP;
constexpr DWORD kLabel = SS_NOPREFIX;

// Form1 in tab order; frame children are placed from the frame's corner.
// clang-format off
constexpr std::array<ControlSpec, 14> kForm1Controls{{
    {kFrame1, WC_BUTTONW, L"مشخصات", BS_GROUPBOX | BS_FLAT, 0, {7, 7, 365, 50}, 0, nullptr},
    {kText2, WC_EDITW, L",", ES_CENTER | kTabStop, WS_EX_CLIENTEDGE, {7, 20, 29, 24}, kFrame1, &kSansLargeBold},
    {kText1, WC_EDITW, L"", ES_RIGHT | ES_AUTOHSCROLL | kTabStop, WS_EX_CLIENTEDGE, {119, 20, 178, 19}, kFrame1, &kSans},
    {kLabel2, WC_STATICW, L"جدا کننده تگ ها", SS_RIGHT | kLabel, 0, {39, 21, 74, 13}, kFrame1, &kTahoma},
    {kLabel1, WC_STATICW, L"عنوان مطلب", SS_RIGHT | kLabel, 0, {301, 21, 57, 15}, kFrame1, &kTahoma},
    {kFrame3, WC_BUTTONW, L"موضوع", BS_GROUPBOX | BS_FLAT, 0, {378, 63, 106, 309}, 0, nullptr},
    {kText3, WC_EDITW, L"", ES_MULTILINE | ES_RIGHT | ES_AUTOVSCROLL | WS_VSCROLL | kTabStop, WS_EX_CLIENTEDGE | WS_EX_RTLREADING, {7, 70, 365, 302}, 0, &kTahoma},
    {kCommand1, WC_BUTTONW, L"اضافه کردن", BS_DEFPUSHBUTTON | kTabStop, 0, {210, 378, 113, 29}, 0, &kTahoma},
    {kList1, WC_LISTBOXW, L"", LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | kTabStop, WS_EX_CLIENTEDGE | WS_EX_RTLREADING, {7, 42, 85, 251}, kFrame3, &kSans},
    {kCheck1, WC_BUTTONW, L"همه", BS_AUTOCHECKBOX | BS_FLAT | kTabStop, 0, {7, 21, 85, 15}, kFrame3, nullptr},
    {kCommand2, WC_BUTTONW, L"درباره ما", BS_PUSHBUTTON | kTabStop, 0, {7, 378, 85, 29}, 0, nullptr},
    {kCommand3, WC_BUTTONW, L"نحوه استفاده", BS_PUSHBUTTON | kTabStop, 0, {98, 378, 106, 29}, 0, &kTahoma},
    {kLabel3, WC_STATICW, kWebAddressLabel, SS_LEFT | kLabel, 0, {328, 384, 153, 17}, 0, &kComicBold},
    {kImage1, WC_STATICW, L"", SS_OWNERDRAW, 0, {399, 0, 59, 56}, 0, nullptr},
}};
// clang-format on

constexpr DWORD kForm1Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Enter and Escape belong to the dialog manager, not to the output box: Enter
// presses Add (Ctrl+Enter still starts a line), Tab moves on, and Escape is
// kept from the edit control, which would otherwise close the window.
LRESULT CALLBACK OutputBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR) {
  // lParam carries the key the dialog manager is asking about; when it is null the question is a
  // general one and the edit control's own answer stands.
  if (message == WM_GETDLGCODE && lParam != 0) {
    const MSG& key = *reinterpret_cast<const MSG*>(lParam);
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (key.message == WM_KEYDOWN &&
        (key.wParam == VK_ESCAPE || (!control && (key.wParam == VK_RETURN || key.wParam == VK_TAB)))) {
      return DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTALLKEYS;
    }
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) return 0;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The separator box holds one UTF-16 code unit, so a character made of two (a
// surrogate pair, such as an emoji) cannot fit: it is refused whole, never
// leaving half a pair behind, whether typed or pasted.
bool StartsWithSurrogate(HWND box) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(box)) return false;
  bool surrogate = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The first unit decides, because the box takes just one: an emoji such as U+1F600 begins
      // with 0xD83D and is refused, while "a" followed by it leaves "a".
      surrogate = IS_HIGH_SURROGATE(text[0]) || IS_LOW_SURROGATE(text[0]);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return surrogate;
}

LRESULT CALLBACK SeparatorBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR) {
  // WM_CHAR brings an emoji as two messages, one per half, and both are dropped; WM_UNICHAR brings
  // the whole code point, where a value above 0xFFFF means two units.
  const bool refused = (message == WM_CHAR && (IS_HIGH_SURROGATE(wParam) || IS_LOW_SURROGATE(wParam))) ||
                       (message == WM_UNICHAR && wParam > 0xFFFF && wParam != UNICODE_NOCHAR) ||
                       (message == WM_PASTE && StartsWithSurrogate(hwnd));
  if (refused) return 0;
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The logo, decoded by OLE from the GIF in the resources.
IPicture* LoadLogo(HINSTANCE instance) {
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(LUMORA_LOGO_GIF), RT_RCDATA);
  if (resource == nullptr) return nullptr;
  const DWORD size = SizeofResource(instance, resource);
  const void* bytes = LockResource(LoadResource(instance, resource));
  // The stream needs a movable global block, which resource memory is not, hence the copy.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (bytes == nullptr || copy == nullptr) return nullptr;
  CopyMemory(GlobalLock(copy), bytes, size);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  IPicture* picture = nullptr;
  // TRUE makes the stream the owner of the copy, so its last release frees the block; only when no
  // stream was made is it freed by hand.
  if (SUCCEEDED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
    OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                   reinterpret_cast<void**>(&picture));
    stream->Release();
  } else {
    GlobalFree(copy);
  }
  return picture;
}

}  // namespace

MainWindow::MainWindow() {
  // The common controls are ready before any window or control of ours.
  InitCommonControls();
}

MainWindow::~MainWindow() {
  // hwnd_ is null once WM_NCDESTROY has passed, so this acts just on a window still standing, and
  // does so while the members OnDestroy uses are alive.
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

HWND MainWindow::Create(HINSTANCE instance) {
  // Both are set before the window exists: OnCreate runs inside CreateWindowExW and needs them for
  // the logo and the controls.
  instance_ = instance;
  dpi_ = ScreenDpi();
  RegisterDialogClass(instance, kForm1Class, Procedure);
  const SIZE size =
      WindowSizeForClient(kForm1ClientWidth, kForm1ClientHeight, kForm1Style, 0, dpi_);
  // `this` travels as a void pointer and is cast back to MainWindow*, so it must be passed as
  // exactly that type; with two base classes, a base pointer could hold another address.
  return CreateWindowExW(0, kForm1Class, kApplicationTitle, kForm1Style, CW_USEDEFAULT,
                         CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, this);
}

bool MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  struct ClickHandler {
    int id;
    void (MainWindow::*onClick)();
  };
  static constexpr ClickHandler kClickHandlers[] = {
      {kCommand1, &MainWindow::OnAddClick},
      {kCheck1, &MainWindow::OnAllClick},
      {kCommand2, &MainWindow::OnAboutClick},
      {kCommand3, &MainWindow::OnHowToUseClick},
  };
  switch (message) {
    case WM_CREATE:
      OnCreate();
      OnLoad();
      return false;
    case WM_COMMAND:
      // BN_CLICKED is 0, the code the dialog manager also sends for keys. Enter in a text box
      // comes as the default button, kCommand1 (107); Escape comes as IDCANCEL (2), which matches
      // no row but is still answered, so nothing happens.
      if (HIWORD(wParam) != BN_CLICKED) return false;
      for (const ClickHandler& handler : kClickHandlers) {
        if (handler.id == LOWORD(wParam)) (this->*handler.onClick)();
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
    case WM_CLOSE:
      // Closes at once, without a question.
      DestroyWindow(hwnd_);
      result = 0;
      return true;
    case WM_DESTROY:
      OnDestroy();
      return false;
    default:
      return false;
  }
}

void MainWindow::OnCreate() {
  fonts_.CreateControls(hwnd_, kForm1Controls, dpi_);
  SendMessageW(Control(kText2), EM_LIMITTEXT, 1, 0);
  SendMessageW(Control(kText1), EM_LIMITTEXT, 0, 0);
  SendMessageW(Control(kText3), EM_LIMITTEXT, 0, 0);
  SetWindowSubclass(Control(kText3), OutputBoxProcedure, 0, 0);
  SetWindowSubclass(Control(kText2), SeparatorBoxProcedure, 0, 0);
  SizeLabelToText(kLabel2);
  SendMessageW(hwnd_, DM_SETDEFID, kCommand1, 0);
  logo_ = LoadLogo(instance_);
}

void MainWindow::OnLoad() {
  HWND list = Control(kList1);
  // The list box is unsorted and filled in catalogue order, so a row number equals the category
  // index; IsSelected relies on this.
  for (int index = 0; index < kCategoryCount; ++index) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(DisplayText(index)).c_str()));
  }
}

void MainWindow::OnAddClick() { RunGenerationCommand(*this); }

void MainWindow::OnAllClick() {
  HWND list = Control(kList1);
  const int rows = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    // An automatic check box changes before it reports the click, so this is the new state:
    // ticking selects the rows, and unticking also clears those chosen by hand.
    const bool ticked = SendMessageW(Control(kCheck1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageW(list, LB_SETSEL, ticked, row);
  }
}

void MainWindow::OnAboutClick() { ShowAboutWindow(instance_, hwnd_); }

void MainWindow::OnHowToUseClick() { ShowHelpWindow(instance_, hwnd_); }

void MainWindow::OnDrawLogo(const DRAWITEMSTRUCT& item) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_WINDOW));
  if (logo_ == nullptr) return;
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  logo_->get_Width(&width);
  logo_->get_Height(&height);
  const RECT& rect = item.rcItem;
  // A picture's height is measured upwards from its bottom edge, so the source starts at the top
  // and runs down: a height of 1500 starts at 1500 and spans -1500. Otherwise the logo would be
  // upside down.
  logo_->Render(item.hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0,
                height, width, -height, nullptr);
}

LRESULT MainWindow::OnControlColor(HDC dc, HWND control) {
  // The web-address label stands on the menu colour, all else on the window's.
  const int background = control == Control(kLabel3) ? COLOR_MENU : COLOR_WINDOW;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // The text background and the returned brush share a colour, or the text would stand in a box of
  // another shade.
  SetBkColor(dc, GetSysColor(background));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

void MainWindow::OnDestroy() {
  if (logo_ != nullptr) logo_->Release();
  logo_ = nullptr;
  fonts_.Release();
  PostQuitMessage(0);
}

void MainWindow::SizeLabelToText(int id) {
  HWND label = Control(id);
  const std::wstring text = WindowText(label);
  HDC dc = GetDC(label);
  // The label's own font must be in the DC, which otherwise measures with its default one; the
  // previous object goes back in before the DC is released.
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT extent{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, extent.right, extent.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::FocusControl(int id) {
  // Unlike SetFocus alone, this message also keeps the default button's look right; TRUE says that
  // the first argument is a window handle.
  SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id)), TRUE);
}

std::u16string MainWindow::TitleText() { return FromWide(WindowText(Control(kText1))); }

std::u16string MainWindow::SeparatorText() { return FromWide(WindowText(Control(kText2))); }

int MainWindow::SelectedCount() {
  return static_cast<int>(SendMessageW(Control(kList1), LB_GETSELCOUNT, 0, 0));
}

bool MainWindow::IsSelected(int categoryIndex) {
  // Above 0 is selected and 0 is not; a row out of range gives LB_ERR (-1), which also counts as
  // not selected.
  return SendMessageW(Control(kList1), LB_GETSEL, static_cast<WPARAM>(categoryIndex), 0) > 0;
}

void MainWindow::SetOutputText(std::u16string_view text) {
  SetWindowTextW(Control(kText3), ToWide(text).c_str());
}

void MainWindow::ShowMessage(std::u16string_view text, MessageIcon icon) {
  const UINT style = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
  MessageBoxW(hwnd_, ToWide(text).c_str(), kApplicationTitle, style);
}

void MainWindow::FocusTitle() { FocusControl(kText1); }

void MainWindow::FocusSeparator() { FocusControl(kText2); }

void MainWindow::FocusCategoryList() { FocusControl(kList1); }

}  // namespace lumora
