// Form1, the main window: title, separator, category list, Add, and the
// output box. It is also the window the tag generation command works on.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include "tags/window_operations.h"
#include "ui/control_table.h"
#include "ui/dialog_window.h"

namespace lumora {

// Control ids of Form1, in tab order.
enum Form1Control : int {
  kFrame1 = 100,
  kText2,
  kText1,
  kLabel2,
  kLabel1,
  kFrame3,
  kText3,
  kCommand1,
  kList1,
  kCheck1,
  kCommand2,
  kCommand3,
  kLabel3,
  kImage1,
};

inline constexpr wchar_t kForm1Class[] = L"LumoraForm1";
inline constexpr int kForm1ClientWidth = 487;
inline constexpr int kForm1ClientHeight = 411;

class MainWindow : public DialogWindow<MainWindow>, public WindowOperations {
 public:
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() override;

  // Creates the window with its controls filled in, not yet shown.
  HWND Create(HINSTANCE instance);

  // The window operations of tag generation.
  std::u16string TitleText() override;
  std::u16string SeparatorText() override;
  int SelectedCount() override;
  bool IsSelected(int categoryIndex) override;
  void SetOutputText(std::u16string_view text) override;
  void ShowMessage(std::u16string_view text, MessageIcon icon) override;
  void FocusTitle() override;
  void FocusSeparator() override;
  void FocusCategoryList() override;

 private:
  friend class DialogWindow<MainWindow>;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void OnCreate();
  void OnLoad();
  void OnAddClick();
  void OnAllClick();
  void OnAboutClick();
  void OnHowToUseClick();
  void OnDrawLogo(const DRAWITEMSTRUCT& item);
  LRESULT OnControlColor(HDC dc, HWND control);
  void OnDestroy();

  HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
  void FocusControl(int id);
  void SizeLabelToText(int id);

  HINSTANCE instance_ = nullptr;
  int dpi_ = kDesignDpi;
  ControlFonts fonts_;
  IPicture* logo_ = nullptr;
};

}  // namespace lumora
