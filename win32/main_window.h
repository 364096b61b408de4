// Form1, the main window: title, separator, category list, Add, and the
// output box. It is also the front end the Add command works on.
#pragma once

#include <windows.h>

#include "core/front_end.h"
#include "core/texts.h"
#include "win32/dialog_window.h"
#include "win32/gdi.h"
#include "win32/text.h"

namespace lumora {

// Control ids of the main window, in tab order.
enum MainControl : int {
  kDetailsFrame = 100,  // Frame1
  kSeparatorBox,        // Text2
  kTitleBox,            // Text1
  kSeparatorLabel,      // Label2
  kTitleLabel,          // Label1
  kSubjectFrame,        // Frame3
  kOutputBox,           // Text3
  kAddButton,           // Command1
  kCategoryList,        // List1
  kAllBox,              // Check1
  kAboutButton,         // Command2
  kHowToUseButton,      // Command3
  kWebAddressLabel,     // Label3
  kLogo,                // Image1
};

inline constexpr wchar_t kMainClass[] = L"LumoraForm1";
inline constexpr int kMainClientWidth = 487;
inline constexpr int kMainClientHeight = 411;

// The main window's controls as designed, in tab order.
std::span<const ControlDefinition> MainWindowControls();

class MainWindow : public DialogWindow, public FrontEnd {
 public:
  MainWindow();

  // The front end of the Add command.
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
  void OnCreate() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void OnDestroy() override;

  void OnLoad();
  void OnAddClick();
  void OnAllClick();
  void OnAboutClick();
  void OnHowToUseClick();
  void OnSeparatorChange();
  void OnDrawLogo(const DRAWITEMSTRUCT& item) const;
  LRESULT OnControlColor(HDC dc, HWND control) const;

  void FocusControl(int id);
  void SizeLabelToText(int id);

  GdiObject<HBITMAP> logo_;
  std::wstring separator_ = AsWide(kInitialSeparator);  // the separator box's last whole text
};

}  // namespace lumora
