// lumora-tags' entry point: UTF-8 arguments and streams on every platform.
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// Arguments arrive as UTF-16; one that is not valid (a lone surrogate) is
// passed on as a byte that no UTF-8 holds, so the tool refuses it.
std::string ToUtf8(const wchar_t* text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return "\xFF";
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, bytes.data(), size, nullptr,
                      nullptr);
  bytes.pop_back();
  return bytes;
}

// Standard output or error as a stream, written as it fills so that memory
// stays flat in batch mode. A console is written in UTF-16, whatever its
// code page, a character never split; a pipe or file gets the UTF-8 bytes.
class HandleBuffer final : public std::streambuf {
 public:
  explicit HandleBuffer(DWORD which) : handle_(GetStdHandle(which)) {
    DWORD mode = 0;
    console_ = GetConsoleMode(handle_, &mode) != 0;
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~HandleBuffer() override { Drain(); }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    std::size_t whole = console_ ? WholeCharacters(size) : size;
    const bool written = Write(whole);
    // What is left is the start of a character cut by the buffer's end.
    std::memmove(buffer_, buffer_ + whole, size - whole);
    setp(buffer_, buffer_ + sizeof buffer_);
    pbump(static_cast<int>(size - whole));
    return written;
  }

  // The length of the buffer's start that ends on a character boundary.
  std::size_t WholeCharacters(std::size_t size) const {
    std::size_t end = size;
    while (end > 0 && size - end < 3 && (buffer_[end - 1] & 0xC0) == 0x80) --end;
    if (end == 0) return size;
    const auto lead = static_cast<unsigned char>(buffer_[end - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return end - 1 + length <= size ? size : end - 1;
  }

  bool Write(std::size_t size) {
    if (size == 0) return true;
    DWORD written = 0;
    if (!console_) {
      return WriteFile(handle_, buffer_, static_cast<DWORD>(size), &written, nullptr) != 0;
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, buffer_, static_cast<int>(size), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, buffer_, static_cast<int>(size), text.data(), units);
    return WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written,
                         nullptr) != 0;
  }

  HANDLE handle_;
  bool console_ = false;
  char buffer_[1 << 16];
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
  SetConsoleCP(CP_UTF8);
  _setmode(_fileno(stdin), _O_BINARY);
  HandleBuffer outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
  std::ostream out(&outBuffer), err(&errBuffer);
  return lumora::cli::RunTool(args, std::cin, out, err);
}

#else

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::ios::sync_with_stdio(false);
  return lumora::cli::RunTool(args, std::cin, std::cout, std::cerr);
}

#endif
