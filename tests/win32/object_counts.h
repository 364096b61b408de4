// Counts of the process's window-system objects, for leak checks. Wine's
// GetGuiResources is a stub, so they are counted directly.
#pragma once

namespace lumora::testing {

struct ObjectCounts {
  int windows = 0;     // top-level and child windows of this process
  int gdiObjects = 0;  // live entries of this process's GDI handle table
};

ObjectCounts CountObjects();

}  // namespace lumora::testing
