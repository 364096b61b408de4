// Start-up: from process start until the main window is shown and the
// program waits for input, for Lumora and for a minimal one-window program,
// run alternately; prints the medians and their ratio.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double StartMilliseconds(std::wstring command) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return -1;
  }
  WaitForInputIdle(process.hProcess, 30000);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EnumThreadWindows(
      process.dwThreadId,
      [](HWND window, LPARAM) -> BOOL {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
      },
      0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  std::vector<double> lumora, minimal;
  StartMilliseconds(argv[1]);  // warm the caches once
  StartMilliseconds(argv[2]);
  for (int run = 0; run < 11; ++run) {
    lumora.push_back(StartMilliseconds(argv[1]));
    minimal.push_back(StartMilliseconds(argv[2]));
  }
  const double a = Median(lumora), b = Median(minimal);
  std::printf("startup lumora_ms=%.1f minimal_ms=%.1f ratio=%.2f (goal <= 1.15)\n", a, b, a / b);
  return 0;
}
