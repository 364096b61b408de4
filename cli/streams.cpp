#include "cli/streams.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace lumora::cli {

void FileOutput::Write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

bool FileInput::ReadLine(std::string& line) {
  for (;;) {
    const std::size_t end = buffer_.find('\n', start_);
    if (end != std::string::npos) {
      line.assign(buffer_, start_, end - start_);
      start_ = end + 1;
      return true;
    }
    if (ended_) {
      if (start_ == buffer_.size()) return false;
      line.assign(buffer_, start_);  // a last line without "\n"
      start_ = buffer_.size();
      return true;
    }
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    constexpr std::size_t kBlock = 1 << 16;
    buffer_.resize(kept + kBlock);
    const std::size_t got = std::fread(buffer_.data() + kept, 1, kBlock, file_);
    buffer_.resize(kept + got);
    ended_ = got == 0;
  }
}

std::FILE* OpenForReading(const std::string& name) {
#ifdef _WIN32
  // Windows opens names in UTF-16; the narrow functions would take them in
  // the ANSI code page.
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, nullptr, 0);
  if (units <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, wide.data(), units);
  return _wfopen(wide.c_str(), L"rb");
#else
  return std::fopen(name.c_str(), "rb");
#endif
}

}  // namespace lumora::cli
