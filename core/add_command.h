// The Add command: checks the inputs, then writes the tags of every selected
// category into the output box.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/front_end.h"
#include "core/tag_list.h"

namespace lumora {

// What the boxes hold for one press of Add: read once, since nothing can
// change them while the command runs.
struct BoxTexts {
  std::u16string title;
  std::u16string separator;
};

// The Add command's checks, in its order: the first that fails shows its
// message and moves the focus. Gives the boxes' texts when all pass.
std::optional<BoxTexts> CheckInputs(FrontEnd& frontEnd);

// The tags of the rows selected in the front end, in the command's visiting
// order (ascending, the heading row has no template); asks IsSelected once
// for each row with a template.
std::vector<Tag> SelectedTags(FrontEnd& frontEnd);

// One press of the Add button: empties the output, runs the checks, then
// writes the tag text of the selected rows.
void RunAddCommand(FrontEnd& frontEnd);

}  // namespace lumora
