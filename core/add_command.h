// The Add command: reads the front end's boxes, runs the tag pipeline, and
// shows its tags or its message.
#pragma once

#include <vector>

#include "core/front_end.h"
#include "core/tag_list.h"

namespace lumora {

// The rows selected in the front end that have a template, asking
// IsSelected once for each in the command's visiting order (ascending, the
// heading row has no template).
std::vector<int> ChosenRows(FrontEnd& frontEnd);

// The tags of those rows, in order.
std::vector<Tag> SelectedTags(FrontEnd& frontEnd);

// One press of the Add button: empties the output, reads the boxes, and
// runs the tag pipeline (plain, the window's separator): its message and
// focus move when a check fails, else its tag text.
void RunAddCommand(FrontEnd& frontEnd);

}  // namespace lumora
