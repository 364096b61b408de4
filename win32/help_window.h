// The Help window: how to use Lumora, and a Close button.
#pragma once

#include <windows.h>

#include "win32/dpi.h"

namespace lumora {

// Close is both the default and the cancel button, so it carries IDCANCEL:
// Escape and Enter both press it.
enum HelpControl : int {
  kInstructionsLabel = 100,  // Label1
  kCloseButton = IDCANCEL,   // Command1
};

inline constexpr wchar_t kHelpClass[] = L"LumoraHelp";
inline constexpr int kHelpClientWidth = 330;
inline constexpr int kHelpClientHeight = 114;

// The label is as tall as the instructions in Tahoma 8.25 pt need.
inline constexpr DesignRect kInstructionsBounds{14, 14, 309, 57};

// Builds a new Help window and returns once it has been closed; `blocked`
// takes no input meanwhile.
void ShowHelpWindow(HINSTANCE instance, HWND blocked);

}  // namespace lumora
