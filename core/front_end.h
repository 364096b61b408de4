// What the Add command needs from a front end: the boxes it reads, the output
// it writes, its messages and focus moves. The Windows main window, the page
// and lumora-tags each provide one; tests provide a fake.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lumora {

enum class MessageIcon { None, Exclamation };
enum class Destination;
class Profile;
struct Tag;
struct TagRequest;
struct TagResult;
using ProfileMaker = std::unique_ptr<Profile> (*)(std::span<const Tag> tags,
                                                  std::u16string_view separator);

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
  // The front end's own choices beyond the boxes (letters, destination);
  // the window has none.
  virtual void AddChoices(TagRequest&) {}
  // The destinations it offers: the window writes plain text only, and so
  // links no other destination's rules.
  virtual ProfileMaker MakerFor(Destination destination);
  // Shows Add's tags: their text, and what else the front end tells of them.
  virtual void ShowTags(std::u16string_view text, const TagResult&) { SetOutputText(text); }
  // Modal message captioned with the application title; returns when the
  // user has closed it.
  virtual void ShowMessage(std::u16string_view text, MessageIcon icon) = 0;
  virtual void FocusTitle() = 0;
  virtual void FocusSeparator() = 0;
  // Asked after "choose a subject", so the user can pick a row at once.
  virtual void FocusCategoryList() = 0;
};

}  // namespace lumora
