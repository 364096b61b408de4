// The HTTP layer against a small server of the test's own on loopback: what
// a proxy may see, headers in any case, the size limit and the deadline.
#include "cli/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
constexpr int kSendFlags = 0;
void CloseSocket(Socket s) { closesocket(s); }
int Poll(pollfd* fds, int timeout) { return WSAPoll(fds, 1, timeout); }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
constexpr int kSendFlags = MSG_NOSIGNAL;
void CloseSocket(Socket s) { close(s); }
int Poll(pollfd* fds, int timeout) { return poll(fds, 1, timeout); }
#endif

namespace lumora::cli {
namespace {

// Accepts connections on a loopback port; for each, reads one request (its
// headers and body) and hands it to `answer`, which writes what it likes.
class LoopbackServer {
 public:
  using Answer = std::function<void(const std::string& request,
                                    const std::function<bool(const std::string&)>& send)>;

  explicit LoopbackServer(Answer answer) : answer_(std::move(answer)) {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener_, 8);
    socklen_t size = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    CloseSocket(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      if (Poll(&ready, 50) <= 0) continue;
      const Socket client = accept(listener_, nullptr, nullptr);
      std::string request;
      char buffer[4096];
      // Headers, then as much body as Content-Length says.
      for (;;) {
        pollfd readable{client, POLLIN, 0};
        if (Poll(&readable, 2000) <= 0) break;
        const int got = static_cast<int>(recv(client, buffer, sizeof(buffer), 0));
        if (got <= 0) break;
        request.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = request.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const std::size_t length = request.find("Content-Length: ");
        const std::size_t body = length == std::string::npos || length > end
                                     ? 0
                                     : std::stoul(request.substr(length + 16));
        if (request.size() >= end + 4 + body) break;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      answer_(request, [&](const std::string& bytes) {
        return !stop_ && send(client, bytes.data(), static_cast<int>(bytes.size()), kSendFlags) ==
                             static_cast<int>(bytes.size());
      });
      CloseSocket(client);
    }
  }

  Answer answer_;
  Socket listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

LoopbackServer::Answer Says(std::string bytes) {
  return [=](const std::string&, const auto& send) { send(bytes); };
}

void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
  SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
#else
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
#endif
}

// Every variable that names a proxy, for the test's length.
class Proxied {
 public:
  explicit Proxied(const std::string& proxy) {
    for (const char* name : kNames) SetVariable(name, proxy);
  }
  ~Proxied() {
    for (const char* name : kNames) SetVariable(name, "");
  }

 private:
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                                           "all_proxy"};
};

HttpRequest Authorized(const std::string& url) {
  return {"GET", url, {{"Authorization", "Basic c2VjcmV0"}}, {}};
}

// Plain http:// is allowed only to this machine, so it never goes through a
// proxy; https:// passes one only as a tunnel (libcurl), so the proxy sees
// neither the password nor the request.
TEST(Http, AProxySeesNoPassword) {
  LoopbackServer site(Says("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
  LoopbackServer proxy(Says("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"));
  const Proxied proxied("http://" + proxy.address());
  const std::unique_ptr<Http> http = MakeHttp();
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const HttpResponse answer =
        http->Send(Authorized("http://" + host + ":" + std::to_string(site.port()) + "/"));
    EXPECT_EQ(answer.status, 200) << host;
    EXPECT_EQ(answer.body, "ok");
  }
  EXPECT_EQ(site.requests().size(), 2u);
  EXPECT_TRUE(proxy.requests().empty());

  // The proxy refuses the tunnel: a failure, or its answer.
  try {
    EXPECT_NE(http->Send(Authorized("https://lumora.invalid/wp-json/")).status, 200);
  } catch (const HttpFailure&) {
  }
#ifdef _WIN32
  // WinHTTP would put the password in the CONNECT: no proxy at all.
  EXPECT_TRUE(proxy.requests().empty());
#else
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_TRUE(proxy.requests()[0].starts_with("CONNECT lumora.invalid:443 "))
      << proxy.requests()[0];
  EXPECT_EQ(proxy.requests()[0].find("c2VjcmV0"), std::string::npos) << proxy.requests()[0];
  EXPECT_EQ(proxy.requests()[0].find("wp-json"), std::string::npos);
#endif
}

TEST(Http, HeadersAreReadInAnyCase) {
  LoopbackServer site(
      Says("HTTP/1.1 200 OK\r\nLINK: <http://a/>; rel=\"x\"\r\nlink:  <http://b/>\r\n"
           "Content-Length: 0\r\n\r\n"));
  const HttpResponse answer = MakeHttp()->Send(Authorized("http://" + site.address() + "/"));
  EXPECT_EQ(answer.HeaderValues("link"),
            (std::vector<std::string>{"<http://a/>; rel=\"x\"", "<http://b/>"}));
}

// An answer larger than any WordPress gives ends the request, whether its
// length was announced or not.
TEST(Http, AnswersPastTheSizeLimitAreRefused) {
  const std::string body(5000, 'x');
  for (const std::string& answer :
       {"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body,
        "HTTP/1.1 200 OK\r\nX-Big: " + body + "\r\nContent-Length: 0\r\n\r\n"}) {
    LoopbackServer site(Says(answer));
    HttpLimits limits;
    limits.answerBytes = 1000;
    try {
      MakeHttp(limits)->Send(Authorized("http://" + site.address() + "/"));
      ADD_FAILURE() << "taken: " << answer.substr(0, 40);
    } catch (const HttpFailure& failure) {
      EXPECT_EQ(failure.kind, HttpFailure::Kind::TooLarge) << failure.detail;
    }
  }
}

// Requests sent together, more than are in flight at once: each gets its
// own answer, in order. Once one has no answer, or an answer the caller
// counts as a failure, no further request is started.
TEST(Http, RequestsSentTogetherGetTheirOwnAnswersAndStopAtAFailure) {
  LoopbackServer site([](const std::string& request, const auto& send) {
    const std::string path = request.substr(4, request.find(' ', 4) - 4);  // GET /n HTTP/1.1
    const std::string body = path == "/big" ? std::string(5000, 'x') : path;
    send(std::string(path == "/fail" ? "HTTP/1.1 500 No\r\n" : "HTTP/1.1 200 OK\r\n") +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  });
  std::vector<HttpRequest> requests;
  for (int i = 0; i < 10; ++i) {
    requests.push_back(Authorized("http://" + site.address() + "/" + std::to_string(i)));
  }
  HttpLimits limits;
  limits.answerBytes = 1000;
  const std::unique_ptr<Http> http = MakeHttp(limits);
  const auto ok = [](std::size_t, const HttpResponse& answer) { return answer.status == 200; };
  std::optional<HttpFailure> failure;
  const std::vector<HttpResponse> answers = http->SendAll(requests, failure, ok);
  ASSERT_EQ(answers.size(), requests.size());
  EXPECT_FALSE(failure);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].body, "/" + std::to_string(i));
  }
  struct Case {
    const char* why;
    std::string path;  // of request 2
    long status;       // its answer's
    std::optional<HttpFailure::Kind> failure;
  };
  for (const Case& c : {Case{"past the size limit", "/big", 0, HttpFailure::Kind::TooLarge},
                        Case{"a failure by the caller's rule", "/fail", 500, std::nullopt}}) {
    requests[2].url = "http://" + site.address() + c.path;
    std::optional<HttpFailure> failed;
    const std::vector<HttpResponse> some = http->SendAll(requests, failed, ok);
    EXPECT_EQ(some[0].body, "/0") << c.why;
    EXPECT_EQ(some[2].status, c.status) << c.why;
    EXPECT_EQ(failed ? std::optional(failed->kind) : std::nullopt, c.failure) << c.why;
    // At most four in flight when it failed: the last never started.
    EXPECT_EQ(some.back().status, -1) << c.why;
  }
  EXPECT_EQ(http->Send(requests[0]).body, "/0");
}

// One deadline for the whole request: a site that sends a byte now and then
// is cut off all the same.
TEST(Http, ASlowAnswerEndsAtTheDeadline) {
  LoopbackServer site([](const std::string&, const auto& send) {
    if (!send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n")) return;
    for (int i = 0; i < 1000 && send("x"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  HttpLimits limits;
  limits.requestSeconds = 2;
  try {
    MakeHttp(limits)->Send(Authorized("http://" + site.address() + "/"));
    ADD_FAILURE() << "the answer was taken";
  } catch (const HttpFailure& failure) {
    EXPECT_EQ(failure.kind, HttpFailure::Kind::Timeout) << failure.detail;
  }
}

}  // namespace
}  // namespace lumora::cli
