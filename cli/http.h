// HTTP for publishing to a WordPress site: one small interface, with libcurl
// behind it on Linux and WinHTTP (a system DLL) on Windows. Certificates are
// always checked; redirects are never followed; plain http:// never goes
// through a proxy, and https:// only as a tunnel (CONNECT, libcurl; the
// WinHTTP build uses no proxy), so a proxy sees neither the password nor the
// tags.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  // Every header of the final answer, its name in lower case, in order.
  std::vector<std::pair<std::string, std::string>> headers;

  // Takes one "Name: value" line of the answer's headers (its line end, if
  // any, and the spaces around the value left off); a line without a name
  // is passed over.
  void AddHeaderLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    std::string_view value = line.substr(colon + 1);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!value.empty() && blank(value.front())) value.remove_prefix(1);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    headers.emplace_back(std::move(name), std::string(value));
  }

  // The values of every header with this (lower-case) name.
  std::vector<std::string> HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [each, value] : headers) {
      if (each == name) values.push_back(value);
    }
    return values;
  }
};

// No answer came: what went wrong, for a message that says what to do.
struct HttpFailure {
  enum class Kind { Connect, Timeout, Tls, TooLarge, Other } kind;
  std::string detail;  // the library's or system's words
};

struct HttpLimits {
  long connectSeconds = 10;
  // One deadline for the whole request, however slowly the answer comes.
  long requestSeconds = 60;
  // The largest answer taken, headers and body. The largest that publishing
  // asks for is a site's home page (read only for its Link header) or 100
  // tags looked up at once, at most about 40 KB of JSON; a home page of
  // 8 MiB is far beyond any real one, and reading more only costs time.
  std::size_t answerBytes = std::size_t{8} << 20;
  // Requests in flight at once to one site: a WordPress host answers several
  // (php-fpm's smallest pools run five), and browsers open six.
  std::size_t atOnce = 4;
};

class Http {
 public:
  virtual ~Http() = default;
  // Sends the request and gives the answer, whatever its status; throws
  // HttpFailure when there is none (or it passes the limits).
  virtual HttpResponse Send(const HttpRequest& request) = 0;
  // Sends requests that do not depend on one another, several at a time
  // where the library can, and gives their answers in the same order. Once
  // one has no answer, or fine(index, answer) is false, no more are
  // started: those never sent have a status of -1, those without an
  // answer 0, and the first failure in order is in `failure`.
  virtual std::vector<HttpResponse> SendAll(
      std::span<const HttpRequest> requests, std::optional<HttpFailure>& failure,
      const std::function<bool(std::size_t, const HttpResponse&)>& fine) {
    std::vector<HttpResponse> answers(requests.size(), HttpResponse{-1, {}, {}});
    for (std::size_t i = 0; i < requests.size(); ++i) {
      try {
        answers[i] = Send(requests[i]);
      } catch (const HttpFailure& each) {
        answers[i].status = 0;
        failure = each;
        break;
      }
      if (fine && !fine(i, answers[i])) break;
    }
    return answers;
  }
};

// Throws HttpFailure when the library cannot start.
std::unique_ptr<Http> MakeHttp(const HttpLimits& limits = {});

}  // namespace lumora::cli
