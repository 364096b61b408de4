// The HTTP interface on libcurl (Linux).
#include <curl/curl.h>
#include <unistd.h>

#include "cli/http.h"

namespace lumora::cli {
namespace {

class CurlHttp final : public Http {
 public:
  CurlHttp() : curl_(curl_easy_init()) {
    if (!curl_) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  }
  ~CurlHttp() override { curl_easy_cleanup(curl_); }
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  HttpResponse Send(const HttpRequest& request) override {
    HttpResponse response;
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
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, kRequestSeconds);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, "lumora-tags");
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, &response);
    const CURLcode code = curl_easy_perform(curl_);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) throw HttpFailure{KindOf(code), curl_easy_strerror(code)};
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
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
  static size_t Body(char* data, size_t size, size_t count, void* response) {
    static_cast<HttpResponse*>(response)->body.append(data, size * count);
    return size * count;
  }
  static size_t Header(char* data, size_t size, size_t count, void* response) {
    std::string line(data, size * count);
    if (line.size() > 5 && (line.compare(0, 5, "Link:") == 0 || line.compare(0, 5, "link:") == 0)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      static_cast<HttpResponse*>(response)->links.push_back(line.substr(5));
    }
    return size * count;
  }

  CURL* curl_;
};

}  // namespace

std::unique_ptr<Http> MakeHttp() {
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!started) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  return std::make_unique<CurlHttp>();
}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

}  // namespace lumora::cli
