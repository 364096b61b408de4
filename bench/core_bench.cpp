// The Add command's tag text for every row at a given title length, built
// once: `core_bench --scale LENGTH` prints the time and the process's peak
// memory, so two lengths show whether it grows linearly.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/texts.h"

namespace {

class BenchWindow : public lumora::FrontEnd {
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

int Scale(std::size_t titleLength) {
  BenchWindow window(titleLength);
  const auto start = std::chrono::steady_clock::now();
  lumora::RunAddCommand(window);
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
  if (argc != 3 || std::strcmp(argv[1], "--scale") != 0) {
    std::fprintf(stderr, "usage: core_bench --scale TITLE_LENGTH\n");
    return 2;
  }
  return Scale(static_cast<std::size_t>(std::atol(argv[2])));
}
