// The Add click inside the running program, against a bare SetWindowTextW of
// the same text into the same box, with every row selected; then the same at
// growing title lengths, for the time and peak memory per output character.
#include <windows.h>
// psapi.h needs windows.h before it.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/main_window.h"
#include "win32/message_loop.h"
#include "win32/text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Drain() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) lumora::DispatchWithDialogKeys(message);
}

struct Timing {
  double add = 0, bare = 0;
};

// Median of alternating runs: the Add command (checks, generation, output box
// update) and a bare SetWindowTextW of its result.
Timing Measure(lumora::MainWindow& form, HWND output, int runs) {
  std::vector<double> add, bare;
  for (int run = 0; run < runs; ++run) {
    SetWindowTextW(output, L"");
    auto start = Clock::now();
    SendMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(lumora::kAddButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(form.hwnd(), lumora::kAddButton)));
    add.push_back(Milliseconds(Clock::now() - start));
    const std::wstring text = lumora::WindowText(output);
    SetWindowTextW(output, L"");
    start = Clock::now();
    SetWindowTextW(output, text.c_str());
    bare.push_back(Milliseconds(Clock::now() - start));
    Drain();
  }
  std::sort(add.begin(), add.end());
  std::sort(bare.begin(), bare.end());
  return {add[add.size() / 2], bare[bare.size() / 2]};
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakPagefileUsage) / (1024 * 1024);
}

}  // namespace

int main(int argc, char** argv) {
  // With a length, one scale run in a fresh process (so its peak is its own).
  const int titleLength = argc > 1 ? std::atoi(argv[1]) : 40;
  lumora::MainWindow form;
  HWND window = form.Create(GetModuleHandleW(nullptr));
  ShowWindow(window, SW_SHOWNORMAL);
  Drain();
  SetWindowTextW(GetDlgItem(window, lumora::kTitleBox), std::wstring(titleLength, L'x').c_str());
  SendMessageW(GetDlgItem(window, lumora::kCategoryList), LB_SETSEL, TRUE, -1);
  HWND output = GetDlgItem(window, lumora::kOutputBox);
  const double peakBefore = PeakMegabytes();
  const Timing timing = Measure(form, output, argc > 1 ? 3 : 21);
  const std::size_t characters = static_cast<std::size_t>(GetWindowTextLengthW(output));
  if (argc > 1) {
    std::printf("scale L=%d chars=%zu add_ms=%.2f bare_ms=%.2f peak_mb=%.1f (before %.1f)\n",
                titleLength, characters, timing.add, timing.bare, PeakMegabytes(), peakBefore);
  } else {
    std::printf("add_click add_ms=%.3f bare_ms=%.3f ratio=%.2f (goal <= 1.20) chars=%zu\n",
                timing.add, timing.bare, timing.add / timing.bare, characters);
  }
  DestroyWindow(window);
  return 0;
}
