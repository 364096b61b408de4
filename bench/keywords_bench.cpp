// Reading a keyword file against reading its bytes: `keywords_bench FILE`
// reads the file into memory, then reads it as a keyword list, each the best
// of ten, and prints both times.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/keyword_file.h"

namespace {

std::string FileBytes(const char* name) {
  std::string bytes;
  if (std::FILE* file = std::fopen(name, "rb")) {
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  return bytes;
}

template <typename Work>
double BestMs(Work&& work) {
  double best = 1e9;
  for (int run = 0; run < 10; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = ms < best ? ms : best;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keywords_bench FILE\n");
    return 2;
  }
  std::size_t size = 0, categories = 0;
  const double readMs = BestMs([&] { size = FileBytes(argv[1]).size(); });
  const std::string bytes = FileBytes(argv[1]);
  const double listMs = BestMs([&] {
    const lumora::KeywordFileRead read = lumora::ReadKeywordFile(bytes);
    categories = read.list ? static_cast<std::size_t>(read.list->catalogue().size()) : 0;
  });
  std::printf("read bytes=%zu ms=%.3f keywords_ms=%.3f categories=%zu\n", size, readMs, listMs,
              categories);
  return categories > 0 ? 0 : 1;
}
