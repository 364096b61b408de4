/*
 * Writes through buffered C streams, reads lines from a raw descriptor, and reads the start of
 * named files up to a limit. Failures leave as exceptions with the system's reason: StreamError
 * for writing, ReadError for reading. FileInput and FileOutput do not close the stream they are
 * given, so it must stay open while they are used; ReadFirstLine and ReadFileStart open and close
 * their own.
 */
#include "cli/streams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace lumora::cli {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Reads what is there, up to `size` bytes: a pipe gives what has been
// written so far rather than waiting for a whole block.
long ReadSome(int descriptor, char* into, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, into, static_cast<unsigned>(size));
#else
  for (;;) {
    // A signal can interrupt the call before any byte arrives; that is tried again, not reported
    // as a failure.
    const ssize_t got = read(descriptor, into, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
#endif
}

}  // namespace

// fwrite may leave bytes in the stream's buffer, so a full disk may show only at Flush.
void FileOutput::Write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
}

void FileOutput::Flush() {
  if (std::fflush(file_) != 0) Fail();
}

bool FileOutput::IsTerminal() const {
#ifdef _WIN32
  return _isatty(_fileno(file_)) != 0;
#else
  return isatty(fileno(file_)) != 0;
#endif
}

void FileOutput::Fail() const { throw StreamError{"cannot write " + name_ + ": " + Reason(errno)}; }

// Reads bypass the stream's own buffer, so bytes already fetched through `file` would be missed.
// If fstat fails, the input counts as not regular.
FileInput::FileInput(std::FILE* file, std::string name) : name_(std::move(name)) {
#ifdef _WIN32
  descriptor_ = _fileno(file);
  struct _stat status {};
  regular_ = _fstat(descriptor_, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
#else
  descriptor_ = fileno(file);
  struct stat status {};
  regular_ = fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// With "ab\ncd" the first call reads 5 bytes, gives "ab" and sets start_ to 3. The second finds no
// "\n", moves "cd" to the front, reads 0 bytes and gives "cd"; the third returns false.
bool FileInput::ReadLine(std::string& line) {
  for (;;) {
    // searched_ lags behind start_ after a line is found, hence the larger of the two.
    const std::size_t end = buffer_.find('\n', std::max(start_, searched_));
    if (end != std::string::npos) {
      line.assign(buffer_, start_, end - start_);
      start_ = end + 1;
      return true;
    }
    searched_ = buffer_.size();
    if (ended_) {
      if (start_ == buffer_.size()) return false;
      line.assign(buffer_, start_);  // a last line without "\n"
      start_ = buffer_.size();
      return true;
    }
    buffer_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
    const std::size_t kept = buffer_.size();
    constexpr std::size_t kBlock = 1 << 16;
    buffer_.resize(kept + kBlock);
    const long got = ReadSome(descriptor_, buffer_.data() + kept, kBlock);
    if (got < 0) throw ReadError{{"cannot read " + name_ + ": " + Reason(errno)}};
    buffer_.resize(kept + static_cast<std::size_t>(got));
    // A short read is normal for a pipe; only zero bytes mean the end.
    ended_ = got == 0;
  }
}

std::FILE* OpenForReading(const std::string& name, std::string_view shownName) {
#ifdef _WIN32
  // Windows opens names in UTF-16; the narrow functions would take them in
  // the ANSI code page.
  std::FILE* file = nullptr;
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, nullptr, 0);
  // The conversion does not set errno, so a name that is not valid UTF-8 would otherwise report a
  // stale reason.
  errno = EINVAL;
  if (units > 0) {
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, wide.data(), units);
    file = _wfopen(wide.c_str(), L"rb");
  }
#else
  std::FILE* file = std::fopen(name.c_str(), "rb");
#endif
  if (file == nullptr) {
    throw ReadError{{"cannot read " + std::string(shownName) + ": " + Reason(errno)}};
  }
  return file;
}

std::string ReadFirstLine(const std::string& name, std::string_view shownName, std::size_t most) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(name, shownName),
                                                             std::fclose);
  std::string line;
  for (int c; (c = std::fgetc(file.get())) != EOF && c != '\n';) {
    // Tested before adding, so a line of exactly `most` bytes passes; a "\r" counts towards them.
    if (line.size() == most) {
      throw ReadError{{"the first line of " + std::string(shownName) + " is longer than " +
                       std::to_string(most) + " bytes"}};
    }
    line += static_cast<char>(c);
  }
  // fgetc gives EOF for an error as well as for the end.
  if (std::ferror(file.get())) {
    throw ReadError{{"cannot read " + std::string(shownName) + ": " + Reason(errno)}};
  }
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

std::string ReadFileStart(const std::string& name, std::string_view shownName, std::size_t most) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(name, shownName),
                                                             std::fclose);
  // Read in place, in room made once for a regular file's size.
  std::string bytes;
  struct stat status {};
#ifdef _WIN32
  const int descriptor = _fileno(file.get());
#else
  const int descriptor = fileno(file.get());
#endif
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), most) + 1);
  }
  // With `most` 10 and a file of 20 bytes, room is 11 and the loop ends at size 11, which tells
  // the caller the file is too long. A shorter file ends it by a short fread.
  for (std::size_t size = 0; size <= most;) {
    const std::size_t room = std::min<std::size_t>(
        std::max<std::size_t>(bytes.capacity() - size, 1 << 16), most + 1 - size);
    bytes.resize(size + room);
    const std::size_t read = std::fread(bytes.data() + size, 1, room, file.get());
    size += read;
    bytes.resize(size);
    if (read < room) break;
  }
  if (std::ferror(file.get())) {
    throw ReadError{{"cannot read " + std::string(shownName) + ": " + Reason(errno)}};
  }
  return bytes;
}

}  // namespace lumora::cli
