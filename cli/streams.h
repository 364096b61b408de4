// Where lumora-tags reads titles and writes results: the standard streams or
// a file in the program, strings in tests. Plain C streams underneath, so the
// tool carries none of the C++ stream and locale machinery.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lumora::cli {

class Output {
 public:
  virtual ~Output() = default;
  virtual void Write(std::string_view bytes) = 0;
};

class Input {
 public:
  virtual ~Input() = default;
  // The next line without its "\n"; false at the end.
  virtual bool ReadLine(std::string& line) = 0;
};

class FileOutput final : public Output {
 public:
  explicit FileOutput(std::FILE* file) : file_(file) {}
  void Write(std::string_view bytes) override;

 private:
  std::FILE* file_;
};

// Reads in blocks, so lines of any length cost one copy.
class FileInput final : public Input {
 public:
  explicit FileInput(std::FILE* file) : file_(file) {}
  bool ReadLine(std::string& line) override;

 private:
  std::FILE* file_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
};

// Opens a file named in UTF-8 for reading bytes; null when it cannot.
std::FILE* OpenForReading(const std::string& name);

}  // namespace lumora::cli
