/*
 * Supplies what dialog-like windows share: the application icon and a window class registered on
 * first use. RegisterDialogClass asks for the icon in both sizes.
 */
#include "ui/dialog_window.h"

#include "resources/resource_ids.h"

namespace lumora {

HICON ApplicationIcon(HINSTANCE instance, bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  // Shared: the system keeps one copy, nothing to free.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(LUMORA_ICON_GROUP), IMAGE_ICON, size,
                                       size, LR_SHARED));
}

void RegisterDialogClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  // A class that is already registered is left alone, so a window can be opened repeatedly.
  if (GetClassInfoExW(instance, className, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  // DefDlgProc keeps its own data in these extra bytes.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = instance;
  windowClass.hIcon = ApplicationIcon(instance, false);
  windowClass.hIconSm = ApplicationIcon(instance, true);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour used as a class brush is given as its index plus one, so that index 0 is not
  // mistaken for no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
}

}  // namespace lumora
