// Where lumora-tags reads titles and writes results: the standard streams or
// a file in the program, strings in tests. Plain C streams and file
// descriptors underneath, so the tool carries none of the C++ stream and
// locale machinery.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace lumora::cli {

// A stream that failed: what was being done and the system's reason, as
// "cannot write standard output: No space left on device".
struct StreamError {
  std::string message;
};
// A stream of titles that could not be read.
struct ReadError : StreamError {};

class Output {
 public:
  virtual ~Output() = default;
  // Writes the bytes, or throws StreamError.
  virtual void Write(std::string_view bytes) = 0;
  // Hands on what is held in a buffer, or throws StreamError.
  virtual void Flush() {}
  // Whether a person watches it (progress is shown only there).
  virtual bool IsTerminal() const { return false; }
};

class Input {
 public:
  virtual ~Input() = default;
  // The next line without its "\n"; false at the end; ReadError when the
  // input cannot be read (never taken for its end).
  virtual bool ReadLine(std::string& line) = 0;
  // Whether results may wait in a buffer: all of a regular file is there at
  // once, while a pipe or terminal may be fed one title at a time and waits
  // for each result.
  virtual bool IsRegularFile() const { return false; }
};

class FileOutput final : public Output {
 public:
  FileOutput(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  void Write(std::string_view bytes) override;
  void Flush() override;
  bool IsTerminal() const override;

 private:
  [[noreturn]] void Fail() const;
  std::FILE* file_;
  std::string name_;  // "standard output"
};

// Reads in blocks, so lines of any length cost one copy and one search.
class FileInput final : public Input {
 public:
  // `name` says which in messages: "standard input" or a quoted file name.
  FileInput(std::FILE* file, std::string name);
  bool ReadLine(std::string& line) override;
  bool IsRegularFile() const override { return regular_; }

 private:
  int descriptor_;
  std::string name_;
  bool regular_ = false;
  std::string buffer_;
  std::size_t start_ = 0;     // where the next line starts in buffer_
  std::size_t searched_ = 0;  // buffer_ holds no "\n" from start_ to here
  bool ended_ = false;
};

// Opens a file named in UTF-8 for reading bytes, or throws ReadError
// ("cannot read 'x': No such file or directory").
std::FILE* OpenForReading(const std::string& name, std::string_view shownName);

// The first line of a file, without its line end, reading no more than
// `most` bytes of it; throws ReadError when it cannot be read or the line is
// longer (so /dev/zero or a wrong file ends at once).
std::string ReadFirstLine(const std::string& name, std::string_view shownName, std::size_t most);

// A whole file, reading no more than `most` bytes and one more (so that a
// caller can tell a file that is too long); throws ReadError when it cannot
// be read.
std::string ReadFileStart(const std::string& name, std::string_view shownName, std::size_t most);

}  // namespace lumora::cli
