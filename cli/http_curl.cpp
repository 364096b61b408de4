// The HTTP interface on libcurl (Linux): one multi handle, so that requests
// sent together run at once and every connection stays open for the next.
#include <curl/curl.h>

#include <optional>

#include "cli/http.h"

namespace lumora::cli {
namespace {

// One request in flight: what comes in, held to the size limit, and the
// header list libcurl reads until it is done.
struct Transfer {
  // Filled by the Header and Body callbacks while the request runs, then moved into the answers by
  // SendAll if the transfer did not fail.
  HttpResponse response;
  std::size_t limit = 0;
  std::size_t taken = 0;
  bool tooLarge = false;
  curl_slist* headers = nullptr;
  CURLcode code = CURLE_OK;

  // Headers and body draw on one count, and reaching the limit exactly still passes: with a limit
  // of 10, pieces of 6 and 4 bytes are taken and one byte more is refused. The flag is kept
  // because libcurl itself reports such a refusal as a plain write error.
  bool Take(std::size_t bytes) {
    taken += bytes;
    tooLarge = taken > limit;
    return !tooLarge;
  }
};

class CurlHttp final : public Http {
 public:
  explicit CurlHttp(const HttpLimits& limits) : limits_(limits), multi_(curl_multi_init()) {
    if (!multi_) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  }
  ~CurlHttp() override {
    for (CURL* easy : pool_) curl_easy_cleanup(easy);
    curl_multi_cleanup(multi_);
  }
  // A copy would free the same libcurl handles a second time.
  CurlHttp(const CurlHttp&) = delete;
  CurlHttp& operator=(const CurlHttp&) = delete;

  // Runs the request as a batch of one, with no `fine` test, and turns the batch's failure into
  // the exception the interface promises.
  HttpResponse Send(const HttpRequest& request) override {
    std::optional<HttpFailure> failure;
    HttpResponse answer = std::move(SendAll({&request, 1}, failure, {}).front());
    if (failure) throw *failure;
    return answer;
  }

  // Keeps up to atOnce transfers running: start some, let libcurl work, collect the finished, wait
  // for more. A failure only stops new starts; those in flight are still awaited, since libcurl
  // holds pointers into `transfers` until each is removed. With ten requests, four at once, and
  // number 2 finishing first and refused by `fine`, 0, 1 and 3 run to their end and 4 to 9 come
  // back as -1.
  std::vector<HttpResponse> SendAll(
      std::span<const HttpRequest> requests, std::optional<HttpFailure>& failure,
      const std::function<bool(std::size_t, const HttpResponse&)>& fine) override {
    // Sized once and not grown afterwards: libcurl keeps the addresses of these elements, and a
    // request's index is worked out from its element's position.
    std::vector<Transfer> transfers(requests.size());
    std::vector<bool> sent(requests.size(), false);
    // Between calls no handle is in use, so the whole pool starts out free.
    std::vector<CURL*> free = pool_;
    std::size_t next = 0, running = 0;
    bool goOn = true;  // no request has failed
    while ((goOn && next < requests.size()) || running > 0) {
      while (goOn && next < requests.size() && running < limits_.atOnce) {
        if (free.empty()) {
          CURL* easy = curl_easy_init();
          // With other transfers running this is no failure: the loop goes on with those and takes
          // a handle they give back.
          if (!easy) break;
          pool_.push_back(easy);
          free.push_back(easy);
        }
        CURL* easy = free.back();
        free.pop_back();
        Prepare(easy, requests[next], transfers[next]);
        // Has to follow Prepare, whose reset would wipe it; this pointer is how a finished handle
        // finds its Transfer again.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfers[next]);
        curl_multi_add_handle(multi_, easy);
        sent[next] = true;
        ++next;
        ++running;
      }
      // Requests remain but none could be started; without this exit the loop would spin with
      // nothing to wait for.
      if (running == 0) {
        failure = HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
        break;
      }
      int active = 0;
      curl_multi_perform(multi_, &active);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        // The result is copied out before the handle is removed, because libcurl's message does
        // not outlive curl_multi_remove_handle.
        transfer->code = message->data.result;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        curl_multi_remove_handle(multi_, easy);
        // libcurl reads the caller's header list rather than a copy, so it can be freed only now
        // that the transfer is over.
        curl_slist_free_all(transfer->headers);
        transfer->headers = nullptr;
        free.push_back(easy);
        --running;
        if (transfer->tooLarge || transfer->code != CURLE_OK ||
            (fine &&
             !fine(static_cast<std::size_t>(transfer - transfers.data()), transfer->response))) {
          goOn = false;
        }
      }
      // Sleeps until a socket has news or a second has passed; with nothing running there is
      // nothing to wait for.
      if (running > 0) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    std::vector<HttpResponse> answers(transfers.size());
    for (std::size_t i = 0; i < transfers.size(); ++i) {
      Transfer& transfer = transfers[i];
      if (!sent[i]) {
        answers[i].status = -1;
        continue;
      }
      std::optional<HttpFailure> failed;
      // Tested before the general case, as a refusal by Take arrives as a write error and would be
      // reported as Other. CURLE_FILESIZE_EXCEEDED is the same limit, noticed by libcurl itself.
      if (transfer.tooLarge || transfer.code == CURLE_FILESIZE_EXCEEDED) {
        failed = HttpFailure{HttpFailure::Kind::TooLarge,
                             "more than " + std::to_string(limits_.answerBytes) + " bytes"};
      } else if (transfer.code != CURLE_OK) {
        failed = HttpFailure{KindOf(transfer.code), curl_easy_strerror(transfer.code)};
      }
      if (failed) {
        // The loop goes by index, so the failure kept is the first in request order, not the first
        // to happen.
        if (!failure) failure = std::move(failed);
        continue;
      }
      answers[i] = std::move(transfer.response);
    }
    return answers;
  }

 private:
  // Sets every option afresh, since the reset clears what the last request left. libcurl copies
  // the address and the method but not the body, so `request` must stay alive and unchanged until
  // its transfer is done.
  void Prepare(CURL* easy, const HttpRequest& request, Transfer& transfer) const {
    transfer.limit = limits_.answerBytes;
    // Reset keeps the handle's connection for the next request.
    curl_easy_reset(easy);
    for (const auto& [name, value] : request.headers) {
      std::string line = name;
      line.append(": ").append(value);
      transfer.headers = curl_slist_append(transfer.headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Giving a body makes libcurl prepare a POST; the method set above replaces the word sent, so
    // a PUT or DELETE carries its body the same way. The explicit size lets the body hold zero
    // bytes.
    if (request.method != "GET") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request.body.size()));
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, limits_.requestSeconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Plain http:// is allowed only because it never leaves this machine: a
    // proxy (http_proxy, ALL_PROXY...) would see the password. https:// may
    // pass a proxy, but only through a tunnel to the site.
    if (request.url.compare(0, 8, "https://") != 0) {
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "lumora-tags");
    // Stops an answer early when its announced length is over the limit; Take covers those that
    // announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.answerBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  }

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
    auto& transfer = *static_cast<Transfer*>(into);
    if (!transfer.Take(size * count)) return 0;  // libcurl stops there
    transfer.response.body.append(data, size * count);
    return size * count;
  }
  // Header lines, one at a time: a status line starts another answer (a
  // proxy's to CONNECT, an interim 1xx), whose headers are not the site's.
  static size_t Header(char* data, size_t size, size_t count, void* into) {
    auto& transfer = *static_cast<Transfer*>(into);
    if (!transfer.Take(size * count)) return 0;
    const std::string_view line(data, size * count);
    // Only the headers are dropped, not their bytes from the count: earlier answers use up the
    // same limit.
    if (line.starts_with("HTTP/")) {
      transfer.response.headers.clear();
    } else {
      transfer.response.AddHeaderLine(line);
    }
    return size * count;
  }

  HttpLimits limits_;
  CURLM* multi_;
  std::vector<CURL*> pool_;  // easy handles, made as needed, at most atOnce
};

}  // namespace

// The static makes the global start happen once per process, even with several threads calling; if
// it failed, each later call throws as well.
std::unique_ptr<Http> MakeHttp(const HttpLimits& limits) {
  static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!started) throw HttpFailure{HttpFailure::Kind::Other, "libcurl could not start"};
  return std::make_unique<CurlHttp>(limits);
}

}  // namespace lumora::cli
