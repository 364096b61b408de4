#include "object_counts.h"

#include <windows.h>
#include <winternl.h>

namespace lumora::testing {
namespace {

BOOL CALLBACK CountChild(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<int*>(count);
  EnumChildWindows(window, CountChild, count);
  return TRUE;
}

// The GDI handle table the PEB points to: 0x10000 entries of 24 bytes, the
// object type at byte 14 (zero when the entry is free) and the owning process
// at byte 8 (Wine keeps a table per process and leaves it zero).
int CountGdiObjects() {
#if defined(_WIN64)
  PROCESS_BASIC_INFORMATION basic{};
  if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic,
                                nullptr) != 0) {
    return -1;
  }
  const auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
  const auto* table = *reinterpret_cast<const unsigned char* const*>(peb + 0xF8);
  if (table == nullptr) return -1;
  const auto self = static_cast<unsigned short>(GetCurrentProcessId());
  int count = 0;
  for (int entry = 0; entry < 0x10000; ++entry) {
    const unsigned char* cell = table + 24 * entry;
    const auto owner = *reinterpret_cast<const unsigned short*>(cell + 8);
    if (cell[14] != 0 && (owner == 0 || owner == self)) ++count;
  }
  return count;
#else
  return -1;
#endif
}

}  // namespace

ObjectCounts CountObjects() {
  ObjectCounts counts;
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&counts.windows));
  counts.gdiObjects = CountGdiObjects();
  return counts;
}

}  // namespace lumora::testing
