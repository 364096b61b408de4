// Building the tag text for every row with a 40-character title, against a
// baseline that only copies as many code units into a buffer. With
// `--scale LENGTH` it instead builds once at that title length and prints
// the time and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tags/catalogue.h"
#include "tags/generation.h"

namespace {

class BenchWindow : public lumora::WindowOperations {
 public:
  explicit BenchWindow(std::size_t titleLength) : title_(titleLength, u'x') {}
  std::u16string TitleText() override { return title_; }
  std::u16string SeparatorText() override { return u","; }
  int SelectedCount() override { return lumora::kCategoryCount; }
  bool IsSelected(int) override { return true; }
  void SetOutputText(std::u16string_view text) override { output = text; }
  void ShowMessage(std::u16string_view, lumora::MessageIcon) override {}
  void FocusTitle() override {}
  void FocusSeparator() override {}
  void FocusCategoryList() override {}
  std::u16string output;

 private:
  std::u16string title_;
};

void TagText(benchmark::State& state) {
  BenchWindow window(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    lumora::RunGenerationCommand(window);
    benchmark::DoNotOptimize(window.output.data());
  }
  state.counters["chars"] = static_cast<double>(window.output.size());
}

// The floor: the same number of code units copied into a buffer.
void CopyBaseline(benchmark::State& state) {
  BenchWindow window(static_cast<std::size_t>(state.range(0)));
  lumora::RunGenerationCommand(window);
  const std::u16string source = window.output;
  std::u16string buffer;
  for (auto _ : state) {
    buffer.assign(source);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["chars"] = static_cast<double>(buffer.size());
}

BENCHMARK(TagText)->Arg(40);
BENCHMARK(CopyBaseline)->Arg(40);

int Scale(std::size_t titleLength) {
  BenchWindow window(titleLength);
  const auto start = std::chrono::steady_clock::now();
  lumora::RunGenerationCommand(window);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("scale L=%zu chars=%zu ms=%.3f peak_kb=%ld\n", titleLength, window.output.size(), ms,
              usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--scale") == 0) {
    return Scale(static_cast<std::size_t>(std::atol(argv[2])));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
