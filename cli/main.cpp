// lumora-tags' entry point: UTF-8 arguments and streams on every platform.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/streams.h"
#include "cli/tool.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>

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

// Standard output or error, written as it fills so that memory stays flat in
// batch mode. A console is written in UTF-16, whatever its code page, a
// character never split; a pipe or file gets the UTF-8 bytes. A write that
// fails throws StreamError.
class HandleOutput final : public lumora::cli::Output {
 public:
  HandleOutput(DWORD which, std::string name)
      : handle_(GetStdHandle(which)), name_(std::move(name)) {
    DWORD mode = 0;
    console_ = GetConsoleMode(handle_, &mode) != 0;
  }
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

  void Write(std::string_view bytes) override {
    pending_.append(bytes);
    if (pending_.size() >= (1 << 16)) Drain(false);
  }
  void Flush() override { Drain(true); }
  bool IsTerminal() const override { return console_; }

 private:
  // Writes what is pending; a character cut at the end waits for the rest,
  // unless this is the last write.
  void Drain(bool last) {
    const std::size_t whole = console_ && !last ? WholeCharacters() : pending_.size();
    if (whole == 0) return;
    DWORD written = 0;
    bool done = false;
    if (!console_) {
      done = WriteFile(handle_, pending_.data(), static_cast<DWORD>(whole), &written, nullptr) &&
             written == whole;
    } else {
      const int units =
          MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
      std::wstring text(static_cast<std::size_t>(units), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), text.data(), units);
      done = WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written,
                           nullptr) != 0;
    }
    if (!done) Fail();
    pending_.erase(0, whole);
  }

  [[noreturn]] void Fail() {
    const DWORD error = GetLastError();
    pending_.clear();
    wchar_t reason[256] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   reason, 256, nullptr);
    std::string text = ToUtf8(reason);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
      text.pop_back();
    }
    throw lumora::cli::StreamError{"cannot write " + name_ + ": " + text};
  }

  // The length of the pending bytes' start that ends on a character boundary.
  std::size_t WholeCharacters() const {
    const std::size_t size = pending_.size();
    std::size_t end = size;
    while (end > 0 && size - end < 3 && (pending_[end - 1] & 0xC0) == 0x80) --end;
    if (end == 0) return size;
    const auto lead = static_cast<unsigned char>(pending_[end - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return end - 1 + length <= size ? size : end - 1;
  }

  HANDLE handle_;
  std::string name_;
  bool console_ = false;
  std::string pending_;
};

// Ctrl+C while publishing: asked for, then heeded before the next request;
// a second one ends the program at once.
volatile LONG stopAsked = 0;

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (InterlockedExchange(&stopAsked, 1) != 0) ExitProcess(130);
  return TRUE;
}

std::function<bool()> WatchStop() {
  SetConsoleCtrlHandler(OnControl, TRUE);
  return [] { return InterlockedCompareExchange(&stopAsked, 0, 0) != 0; };
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(ToUtf8(argv[i]));
  SetConsoleCP(CP_UTF8);  // titles typed into a console arrive as UTF-8
  _setmode(_fileno(stdin), _O_BINARY);
  lumora::cli::FileInput in(stdin, "standard input");
  HandleOutput out(STD_OUTPUT_HANDLE, "standard output"), err(STD_ERROR_HANDLE, "standard error");
  return lumora::cli::RunTool(
      args, in, out, err, [] { return lumora::cli::MakeHttp(); }, WatchStop);
}

#else

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace {

// Ctrl+C while publishing: asked for, then heeded before the next request.
// System calls interrupted by it go on (SA_RESTART), so a request under
// way ends as it would; a second Ctrl+C ends the program at once.
volatile std::sig_atomic_t stopAsked = 0;

extern "C" void OnInterrupt(int) {
  if (stopAsked != 0) _exit(130);
  stopAsked = 1;
}

std::function<bool()> WatchStop() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  return [] { return stopAsked != 0; };
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  lumora::cli::FileInput in(stdin, "standard input");
  lumora::cli::FileOutput out(stdout, "standard output"), err(stderr, "standard error");
  return lumora::cli::RunTool(
      args, in, out, err, [] { return lumora::cli::MakeHttp(); }, WatchStop);
}

#endif
