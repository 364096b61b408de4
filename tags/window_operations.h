// What tag generation needs from the main window. The Win32 window implements
// it; tests and the command-line tool provide their own.
#pragma once

#include <string>
#include <string_view>

namespace lumora {

enum class MessageIcon { None, Exclamation };

class WindowOperations {
 public:
  virtual ~WindowOperations() = default;

  // Current text of the post-title box, unchanged.
  virtual std::u16string TitleText() = 0;
  // Current text of the tag-separator box, unchanged.
  virtual std::u16string SeparatorText() = 0;
  // Number of selected rows of the category list.
  virtual int SelectedCount() = 0;
  // Whether the list row at this category index is selected.
  virtual bool IsSelected(int categoryIndex) = 0;
  // Replaces the whole text of the output box.
  virtual void SetOutputText(std::u16string_view text) = 0;
  // Modal message box captioned with the application title; returns when
  // the user has closed it.
  virtual void ShowMessage(std::u16string_view text, MessageIcon icon) = 0;
  virtual void FocusTitle() = 0;
  virtual void FocusSeparator() = 0;
  // Asked after "choose a subject", so the user can pick a row at once.
  virtual void FocusCategoryList() = 0;
};

}  // namespace lumora
