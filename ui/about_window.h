// The About window: who made Lumora and how to reach them.
#pragma once

#include <windows.h>

namespace lumora {

enum AboutControl : int { kAboutLabel2 = 100, kAboutLabel1, kAboutLabel3, kAboutLabel4 };

inline constexpr wchar_t kAboutClass[] = L"LumoraAbout";
inline constexpr int kAboutClientWidth = 232;
inline constexpr int kAboutClientHeight = 118;

// Builds a new About window and returns once it has been closed; `blocked`
// takes no input meanwhile.
void ShowAboutWindow(HINSTANCE instance, HWND blocked);

}  // namespace lumora
