// The HTTP interface on WinHTTP (Windows' own DLL: nothing more to ship).
#include "cli/http.h"

#include <io.h>
#include <windows.h>
#include <winhttp.h>

#include <cstdio>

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

class WinHttp final : public Http {
 public:
  WinHttp()
      : session_(WinHttpOpen(L"lumora-tags", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                             WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {
    if (!session_) Fail("WinHttpOpen");
    const int connect = static_cast<int>(kConnectSeconds * 1000);
    const int request = static_cast<int>(kRequestSeconds * 1000);
    WinHttpSetTimeouts(session_.get(), connect, connect, request, request);
  }

  HttpResponse Send(const HttpRequest& request) override {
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
    if (!WinHttpSendRequest(
            handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
            static_cast<DWORD>(-1L), const_cast<char*>(request.body.data()),
            static_cast<DWORD>(request.body.size()), static_cast<DWORD>(request.body.size()), 0)) {
      Fail("sending the request");
    }
    if (!WinHttpReceiveResponse(handle.get(), nullptr)) Fail("receiving the answer");
    HttpResponse response;
    DWORD status = 0, size = sizeof(status);
    WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    response.status = static_cast<long>(status);
    // Every Link header, from the raw headers (one a line).
    DWORD bytes = 0;
    WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        nullptr, &bytes, WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(bytes / sizeof(wchar_t), L'\0');
    if (WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                            WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &bytes,
                            WINHTTP_NO_HEADER_INDEX)) {
      raw.resize(bytes / sizeof(wchar_t));
      for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find(L"\r\n", start);
        if (end == std::wstring::npos) end = raw.size();
        const std::wstring line = raw.substr(start, end - start);
        if (line.size() > 5 && _wcsnicmp(line.c_str(), L"link:", 5) == 0) {
          response.links.push_back(Narrow(line.substr(5)));
        }
        start = end + 2;
      }
    }
    for (;;) {
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(handle.get(), &available)) Fail("reading the answer");
      if (available == 0) break;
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
  Handle session_;
};

}  // namespace

std::unique_ptr<Http> MakeHttp() { return std::make_unique<WinHttp>(); }

bool ErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace lumora::cli
