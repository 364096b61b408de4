// The About window: who made Lumora and how to reach them.
#pragma once

#include <windows.h>

namespace lumora {

enum AboutControl : int {
  kMakerLabel = 100,  // Label2
  kEmailLabel,        // Label1
  kSiteLabel,         // Label3
  kMarkLabel,         // Label4
};

inline constexpr wchar_t kAboutClass[] = L"LumoraAbout";
inline constexpr int kAboutClientWidth = 232;
inline constexpr int kAboutClientHeight = 118;

// Builds a new About window and returns once it has been closed; `blocked`
// takes no input meanwhile.
void ShowAboutWindow(HINSTANCE instance, HWND blocked);

}  // namespace lumora
