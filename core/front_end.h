// What the window's Add command needs from it: the boxes it reads, the output
// it writes, its messages and focus moves; tests provide a fake. (The page
// and lumora-tags make their requests to the tag pipeline themselves.)
#pragma once

#include <string>
#include <string_view>

namespace lumora {

enum class MessageIcon { None, Exclamation };

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Current text of the title box, unchanged.
  virtual std::u16string TitleText() = 0;
  // Current text of the separator box, unchanged.
  virtual std::u16string SeparatorText() = 0;
  // Number of selected rows of the category list.
  virtual int SelectedCount() = 0;
  // Whether the list row at this category index is selected.
  virtual bool IsSelected(int categoryIndex) = 0;
  // Replaces the whole text of the output box.
  virtual void SetOutputText(std::u16string_view text) = 0;
  // Modal message captioned with the application title; returns when the
  // user has closed it.
  virtual void ShowMessage(std::u16string_view text, MessageIcon icon) = 0;
  virtual void FocusTitle() = 0;
  virtual void FocusSeparator() = 0;
  // Asked after "choose a subject", so the user can pick a row at once.
  virtual void FocusCategoryList() = 0;
};

}  // namespace lumora
