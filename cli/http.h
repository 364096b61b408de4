// HTTP for publishing to a WordPress site: one small interface, with libcurl
// behind it on Linux and WinHTTP (a system DLL) on Windows. Certificates are
// always checked; connecting may take 10 s and a whole request 60 s.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora::cli {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct HttpResponse {
  long status = 0;
  std::string body;
  std::vector<std::string> links;  // every Link header's value
};

// No answer came: what went wrong, for a message that says what to do.
struct HttpFailure {
  enum class Kind { Connect, Timeout, Tls, Other } kind;
  std::string detail;  // the library's or system's words
};

inline constexpr long kConnectSeconds = 10;
inline constexpr long kRequestSeconds = 60;

class Http {
 public:
  virtual ~Http() = default;
  // Sends the request and gives the answer, whatever its status; throws
  // HttpFailure when there is none. Redirects are not followed.
  virtual HttpResponse Send(const HttpRequest& request) = 0;
};

std::unique_ptr<Http> MakeHttp();

// Whether standard error is a terminal (progress is shown only there).
bool ErrorIsTerminal();

}  // namespace lumora::cli
