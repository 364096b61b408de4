/*
 * Turns the core's requests into authorised HTTP calls on one site, and the responses back into
 * plain answers. Discover reads the home page's link header and fills root_, so it must succeed
 * before Send, whose addresses Url builds on that root. The Basic credentials are made once in the
 * constructor and go out with each request of Send, but not with Discover's. HTTP failures,
 * whether thrown or handed back, become a sentence for the user in Unreachable.
 */
#include "cli/site_client.h"

#include <algorithm>
#include <utility>

#include "core/utf8.h"

namespace lumora::cli {
namespace {

// Packs three bytes into 24 bits and cuts them into four 6-bit digits, with '=' where the input
// ran out. The single byte "a" (0x61) gives digits 24 and 16, so "YQ=="; empty input gives an
// empty string. The casts keep bytes above 0x7F from sign-extending into the other bits.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return out;
}

std::string FirstOf(const HttpResponse& response, std::string_view name) {
  const std::vector<std::string> values = response.HeaderValues(name);
  return values.empty() ? std::string() : values.front();
}

}  // namespace

SiteClient::SiteClient(Http& http, std::string site, Address address, const std::string& user,
                       const std::string& password)
    : http_(http),
      site_(std::move(site)),
      address_(std::move(address)),
      user_(user),
      authorization_("Basic " + Base64(user + ":" + password)) {}

std::optional<std::string> SiteClient::Discover() {
  HttpResponse answer;
  try {
    // Sent without the credentials, since the API's address is not yet known or checked.
    answer = http_.Send({"GET", site_, {}, {}});
  } catch (const HttpFailure& failure) {
    return Unreachable(failure);
  }
  const std::optional<std::string> root =
      FindLink(answer.HeaderValues("link"), "https://api.w.org/", address_);
  if (!root) {
    return Shown(site_) + " is not a WordPress site (it gives no REST API link, " +
           "rel=\"https://api.w.org/\", " + SiteSaid(answer.status, answer.body) +
           "); give the address of the site's home page";
  }
  const std::optional<Address> rootAddress = ParseAddress(*root);
  // Send gives the password to whatever root_ names, so root_ is set only past this check; a
  // failed Discover leaves it as it was.
  if (!rootAddress || rootAddress->userInfo || !rootAddress->SameOrigin(address_)) {
    return "the site's REST API is at another address (" + Shown(*root) +
           "); give that site's address";
  }
  root_ = *root;
  return std::nullopt;
}

// A route of the REST API with its query, on a root with or without pretty
// permalinks.
std::string SiteClient::Url(const SiteRequest& request) const {
  // Without pretty permalinks the route already sits inside a query, so further parameters join
  // with "&": root "/?rest_route=/", route "wp/v2/posts" and query "page=2" give
  // "/?rest_route=/wp/v2/posts&page=2", while root "/wp-json/" gives
  // "/wp-json/wp/v2/posts?page=2".
  const bool plain = root_.find("rest_route=") != std::string::npos;
  std::string url = root_;
  if (!url.ends_with('/')) url += '/';
  url += request.route;
  if (!request.query.empty()) url.append(plain ? "&" : "?").append(request.query);
  return url;
}

std::vector<SiteAnswer> SiteClient::Send(std::span<const SiteRequest> requests,
                                         std::string& unreachable) {
  std::vector<HttpRequest> sent;
  sent.reserve(requests.size());
  for (const SiteRequest& request : requests) {
    HttpRequest each{request.method, Url(request), {{"Authorization", authorization_}}, {}};
    if (request.method == "POST") {
      each.headers.emplace_back("Content-Type", "application/json");
      each.body = request.body;
    }
    sent.push_back(std::move(each));
  }
  std::optional<HttpFailure> failure;
  // GoesOn judges a response together with the request at the same index.
  std::vector<HttpResponse> responses =
      http_.SendAll(sent, failure, [&](std::size_t i, const HttpResponse& response) {
        return GoesOn(requests[i], response.status, response.body);
      });
  std::vector<SiteAnswer> answers(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    HttpResponse& response = responses[i];
    // A negative status marks a request without a response: it becomes status 0 with the second
    // field false.
    answers[i] = {std::max(response.status, 0L), response.status >= 0, std::move(response.body),
                  FirstOf(response, "x-wp-total"), FirstOf(response, "x-wp-totalpages")};
  }
  // Not touched when nothing failed, so the caller must pass an empty string, as Carry does each
  // round.
  if (failure) unreachable = Unreachable(*failure);
  return answers;
}

std::string SiteClient::Unreachable(const HttpFailure& failure) const {
  const std::string where = Shown(site_);
  const std::string detail = Shown(failure.detail);
  switch (failure.kind) {
    case HttpFailure::Kind::Connect:
      return "cannot connect to " + where + " (" + detail +
             "); check the address and that the site is up";
    case HttpFailure::Kind::Timeout:
      return where + " did not answer in time (" + std::to_string(HttpLimits{}.connectSeconds) +
             " s to connect, " + std::to_string(HttpLimits{}.requestSeconds) +
             " s a request: " + detail + "); try again later";
    case HttpFailure::Kind::Tls:
      return "no secure connection to " + where + " (" + detail +
             "); the site needs a valid certificate, which is always checked";
    case HttpFailure::Kind::TooLarge:
      return where + " sent an answer larger than any WordPress gives (" + detail +
             "); check the address";
    case HttpFailure::Kind::Other:
      break;
  }
  return "talking to " + where + " failed (" + detail + ")";
}

std::string SiteClient::RefusedAdvice() const {
  return "give an application password of user '" + Shown(user_) +
         "' (Users, Profile, Application Passwords) in LUMORA_WP_PASSWORD or --password-file";
}

}  // namespace lumora::cli
