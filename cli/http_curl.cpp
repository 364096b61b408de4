// The HTTP interface on libcurl (Linux).
#include <curl/curl.h>

#include "cli/http.h"

namespace lumora::cli {
namespace {

// What comes in for one request, held to the size limit.
struct Answer {
  HttpResponse response;
  std::size_t limit;
  std::size_t taken = 0;
  bool tooLarge = false;

  bool Take(std::size_t bytes) {
    taken += bytes;
    tooLarge = taken > limit;
    return !tooLarge;
  }
};

class CurlHttp final : public Http {
 public:
  explicit CurlHttp(const HttpLimits& limits) : limits_(limits), curl_(curl_easy_init()) {
    if (!curl_) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  }
  ~CurlHttp() override { curl_easy_cleanup(curl_); }
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpResponse Send(const HttpRequest& request) override {
    Answer answer{{}, limits_.answerBytes};
    // Reset keeps the open connection for the next request.
    curl_easy_reset(curl_);
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
      std::string line = name;
      line.append(": ").append(value);
      headers = curl_slist_append(headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, limits_.requestSeconds);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    // Plain http:// is allowed only because it never leaves this machine: a
    // proxy (http_proxy, ALL_PROXY...) would see the password. https:// may
    // pass a proxy, but only through a tunnel to the site.
    if (request.url.compare(0, 8, "https://") != 0) {
      curl_easy_setopt(curl_, CURLOPT_PROXY, "");
    } else {
      curl_easy_setopt(curl_, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, "lumora-tags");
    curl_easy_setopt(curl_, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(limits_.answerBytes));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &answer);
    const CURLcode code = curl_easy_perform(curl_);
    curl_slist_free_all(headers);
    if (answer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      throw HttpFailure{HttpFailure::Kind::TooLarge,
                        "more than " + std::to_string(limits_.answerBytes) + " bytes"};
    }
    if (code != CURLE_OK) throw HttpFailure{KindOf(code), curl_easy_strerror(code)};
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &answer.response.status);
    return std::move(answer.response);
  }

 private:
  static HttpFailure::Kind KindOf(CURLcode code) {
    switch (code) {
      case CURLE_COULDNT_CONNECT:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::Kind::Connect;
      case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Kind::Timeout;
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CACERT_BADFILE:
        return HttpFailure::Kind::Tls;
      default:
        return HttpFailure::Kind::Other;
    }
  }
  static size_t Body(char* data, size_t size, size_t count, void* into) {
    auto& answer = *static_cast<Answer*>(into);
    if (!answer.Take(size * count)) return 0;  // libcurl stops there
    answer.response.body.append(data, size * count);
    return size * count;
  }
  // Header lines, one at a time: a status line starts another answer (a
  // proxy's to CONNECT, an interim 1xx), whose headers are not the site's.
  static size_t Header(char* data, size_t size, size_t count, void* into) {
    auto& answer = *static_cast<Answer*>(into);
    if (!answer.Take(size * count)) return 0;
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      answer.response.headers.clear();
    } else {
      answer.response.AddHeaderLine(line);
    }
    return size * count;
  }

  HttpLimits limits_;
  CURL* curl_;
};

}  // namespace

std::unique_ptr<Http> MakeHttp(const HttpLimits& limits) {
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!started) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  return std::make_unique<CurlHttp>(limits);
}

}  // namespace lumora::cli
