// Lumora's entry point: reads nothing, shows the main window, runs the loop.
#include <windows.h>

#include "win32/main_window.h"
#include "win32/message_loop.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  lumora::MainWindow mainWindow;
  HWND window = mainWindow.Create(instance);
  if (window == nullptr) return 1;
  // Shown at the system's default place, whatever the launcher asked for.
  ShowWindow(window, SW_SHOWNORMAL);
  return lumora::RunMessageLoop();
}
