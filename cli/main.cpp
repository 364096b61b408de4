// lumora-tags' entry point: UTF-8 arguments and streams on every platform.
#include <iostream>
#include <sstream>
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
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return "\xFF";
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, bytes.data(), size, nullptr,
                      nullptr);
  bytes.pop_back();
  return bytes;
}

// A console is written in UTF-16, whatever its code page; a pipe or file
// gets the UTF-8 bytes.
void Write(DWORD which, const std::string& bytes) {
  if (bytes.empty()) return;
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                         nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        size);
    WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
  SetConsoleCP(CP_UTF8);
  _setmode(_fileno(stdin), _O_BINARY);
  std::ostringstream out, err;
  const int status = lumora::cli::RunTool(args, std::cin, out, err);
  Write(STD_OUTPUT_HANDLE, out.str());
  Write(STD_ERROR_HANDLE, err.str());
  return status;
}

#else

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return lumora::cli::RunTool(args, std::cin, std::cout, std::cerr);
}

#endif
