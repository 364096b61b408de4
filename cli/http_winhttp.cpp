// The HTTP interface on WinHTTP (Windows' own DLL: nothing more to ship).
#include "cli/http.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>

namespace lumora::cli {
namespace {

std::wstring Wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

// Closes a WinHTTP handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) WinHttpCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

[[noreturn]] void Fail(const char* what) {
  const DWORD error = GetLastError();
  HttpFailure::Kind kind = HttpFailure::Kind::Other;
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      kind = HttpFailure::Kind::Connect;
      break;
    case ERROR_WINHTTP_TIMEOUT:
    case 10060:  // WSAETIMEDOUT, as Wine's WinHTTP reports a receive's time-out
      kind = HttpFailure::Kind::Timeout;
      break;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      kind = HttpFailure::Kind::Tls;
      break;
    default:
      break;
  }
  throw HttpFailure{kind, std::string(what) + " failed, error " + std::to_string(error)};
}

// The time left until a deadline, in the milliseconds WinHTTP takes.
class Deadline {
 public:
  explicit Deadline(long seconds)
      : end_(GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000) {}
  // Fails as a time-out once it has passed.
  int Left() const {
    const ULONGLONG now = GetTickCount64();
    if (now >= end_) throw HttpFailure{HttpFailure::Kind::Timeout, "the request took too long"};
    return static_cast<int>(end_ - now);
  }

 private:
  ULONGLONG end_;
};

class WinHttp final : public Http {
 public:
  // Never through a proxy: plain http:// must not (a proxy would see the
  // password), and for https:// WinHTTP (Wine's, at least) copies the
  // request's own headers, the password's among them, into the CONNECT it
  // sends the proxy, with no way to keep one off it.
  explicit WinHttp(const HttpLimits& limits)
      : limits_(limits),
        session_(WinHttpOpen(L"lumora-tags", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)) {
    if (!session_) Fail("WinHttpOpen");
  }

  HttpResponse Send(const HttpRequest& request) override {
    const Deadline deadline(limits_.requestSeconds);
    const std::wstring url = Wide(request.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = 1;
    parts.dwSchemeLength = 1;
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) Fail("reading the address");
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    const std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                              std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    Handle connection(WinHttpConnect(session_.get(), host.c_str(), parts.nPort, 0));
    if (!connection) Fail("connecting");
    Handle handle(WinHttpOpenRequest(connection.get(), Wide(request.method).c_str(), path.c_str(),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     secure ? WINHTTP_FLAG_SECURE : 0));
    if (!handle) Fail("opening the request");
    // No redirects: a password is sent only where it was meant to go.
    DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never));
    std::wstring headers;
    for (const auto& [name, value] : request.headers) headers += Wide(name + ": " + value + "\r\n");
    Bound(handle.get(), deadline);
    if (!WinHttpSendRequest(
            handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
            static_cast<DWORD>(-1L), const_cast<char*>(request.body.data()),
            static_cast<DWORD>(request.body.size()), static_cast<DWORD>(request.body.size()), 0)) {
      Fail("sending the request");
    }
    Bound(handle.get(), deadline);
    if (!WinHttpReceiveResponse(handle.get(), nullptr)) Fail("receiving the answer");
    HttpResponse response;
    DWORD status = 0, size = sizeof(status);
    WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    ReadHeaders(handle.get(), response);
    std::size_t taken = 0;
    for (const auto& [name, value] : response.headers) taken += name.size() + value.size() + 4;
    for (DWORD available = 0;; taken += available) {
      if (taken > limits_.answerBytes) {
        throw HttpFailure{HttpFailure::Kind::TooLarge,
                          "more than " + std::to_string(limits_.answerBytes) + " bytes"};
      }
      Bound(handle.get(), deadline);
      if (!WinHttpQueryDataAvailable(handle.get(), &available)) Fail("reading the answer");
      if (available == 0) break;
      if (taken + available > limits_.answerBytes) continue;  // refused above
      const std::size_t start = response.body.size();
      response.body.resize(start + available);
      DWORD read = 0;
      if (!WinHttpReadData(handle.get(), response.body.data() + start, available, &read)) {
        Fail("reading the answer");
      }
      response.body.resize(start + read);
    }
    return response;
  }

 private:
  // WinHTTP's time-outs bound each wait, not the request: each wait gets
  // what is left of the request's time, so a site sending a byte at a time
  // is cut off at the deadline too.
  void Bound(HINTERNET handle, const Deadline& deadline) const {
    const int left = deadline.Left();
    const int connect =
        static_cast<int>(std::min<long long>(left, limits_.connectSeconds * 1000LL));
    WinHttpSetTimeouts(handle, connect, connect, left, left);
  }

  // Every header of the answer, from the raw headers (one a line).
  static void ReadHeaders(HINTERNET handle, HttpResponse& response) {
    DWORD bytes = 0;
    WinHttpQueryHeaders(handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(bytes / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(handle, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                             raw.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
      return;
    }
    raw.resize(bytes / sizeof(wchar_t));
    for (std::size_t start = raw.find(L"\r\n"); start != std::wstring::npos;) {
      start += 2;  // past the status line, then each header line
      std::size_t end = raw.find(L"\r\n", start);
      response.AddHeaderLine(Narrow(raw.substr(start, end - start)));
      start = end;
    }
  }

  HttpLimits limits_;
  Handle session_;
};

}  // namespace

std::unique_ptr<Http> MakeHttp(const HttpLimits& limits) {
  return std::make_unique<WinHttp>(limits);
}

}  // namespace lumora::cli
