/*
 * Splits web addresses and Link header values, then decides from the parts where a request may go.
 * ParseAddress does the splitting; SiteAddress adds the rules about passwords and plain http,
 * asking IsLoopback about the lower-case host. FindLink takes its links from ParseLinks and uses
 * ParseAddress to tell a complete target from one it must complete from the base address. The
 * small scanners each advance an index owned by their caller, so a parser is a sequence of steps
 * over one position. No state is kept between calls.
 */
#include "cli/address.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/utf8.h"

namespace lumora::cli {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of non-ASCII UTF-8 characters stay
// as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
  return lowered;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// RFC 9110's token characters.
bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Reads the text from `at` while it is what `keep` takes.
template <typename Keep>
std::string_view Span(std::string_view text, std::size_t& at, Keep keep) {
  const std::size_t start = at;
  while (at < text.size() && keep(text[at])) ++at;
  // The view points into `text` and must not outlive it. When `keep` refuses the first character,
  // the view is empty and `at` has not moved.
  return text.substr(start, at - start);
}

void SkipSpace(std::string_view text, std::size_t& at) {
  Span(text, at, [](char c) { return c == ' ' || c == '\t'; });
}

// A quoted-string at `at` (which holds '"'), its escapes undone; none when
// it does not end.
std::optional<std::string> Quoted(std::string_view text, std::size_t& at) {
  std::string value;
  for (++at; at < text.size(); ++at) {
    if (text[at] == '"') {
      ++at;
      return value;
    }
    // The backslash is dropped and the character after it is taken literally, so an escaped quote
    // does not end the string. A backslash at the very end has nothing to escape and fails.
    if (text[at] == '\\' && ++at == text.size()) break;
    value += text[at];
  }
  return std::nullopt;
}

}  // namespace

std::optional<Address> ParseAddress(std::string_view text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  Address address;
  address.scheme = Lowered(text.substr(0, colon));
  if (address.scheme == "https") {
    address.port = 443;
  } else if (address.scheme == "http") {
    address.port = 80;
  } else {
    return std::nullopt;
  }
  std::string_view authority = text.substr(colon + 3);
  // With no delimiter, find_first_of gives npos, the largest value, so min picks the full length
  // and `rest` becomes empty.
  const std::size_t end = std::min(authority.size(), authority.find_first_of("/?#"));
  address.rest = std::string(authority.substr(end));
  // Cut before '@' and ':' are looked for, so that in "host/a@b:1" neither is taken for a user or
  // a port.
  authority = authority.substr(0, end);
  // Nothing that HTTP libraries read in different ways: spaces, controls,
  // backslashes.
  if (std::any_of(authority.begin(), authority.end(),
                  [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\\'; })) {
    return std::nullopt;
  }
  // The last '@' ends the user part: "a@b@host" has the host "host".
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    address.userInfo = true;
    authority.remove_prefix(at + 1);
  }
  std::string_view port;
  // Brackets are handled first because the colons of an IPv6 address would otherwise start the
  // port: "[::1]:8080" gives host "::1" and port "8080".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = Lowered(authority.substr(1, close - 1));
    authority.remove_prefix(close + 1);
    if (!authority.empty() && !authority.starts_with(':')) return std::nullopt;
    port = authority.substr(std::min<std::size_t>(1, authority.size()));
  } else {
    const std::size_t portColon = authority.find(':');
    address.host = Lowered(authority.substr(0, portColon));
    if (portColon != std::string_view::npos) port = authority.substr(portColon + 1);
  }
  if (address.host.empty()) return std::nullopt;
  // An empty port, as in "host:", keeps the scheme's own. The number must use up the whole text,
  // so "80x" is refused.
  if (!port.empty()) {
    const auto [stop, error] =
        std::from_chars(port.data(), port.data() + port.size(), address.port);
    if (error != std::errc() || stop != port.data() + port.size() || address.port < 1 ||
        address.port > 65535) {
      return std::nullopt;
    }
  }
  return address;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  int parts = 0, value = -1;
  bool first127 = false;
  // Runs one step past the end so that the last part is closed as if a dot followed it. A value of
  // -1 means no digit yet, so "127..0.1" is refused at its empty second part.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (value < 0 || value > 255) return false;
      if (parts == 0) first127 = value == 127;
      ++parts;
      value = -1;
    } else if (host[i] >= '0' && host[i] <= '9') {
      value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
    } else {
      return false;
    }
  }
  return parts == 4 && first127;
}

std::vector<Link> ParseLinks(std::string_view value) {
  std::vector<Link> links;
  std::size_t at = 0;
  for (;;) {
    // Empty list elements are allowed: ", , <a>".
    Span(value, at, [](char c) { return c == ' ' || c == '\t' || c == ','; });
    if (at == value.size() || value[at] != '<') return links;
    const std::size_t close = value.find('>', at);
    if (close == std::string_view::npos) return links;
    // The link joins the list only after its parameters are read, so a return from the inner loop
    // drops this link and keeps those before it.
    Link link{std::string(value.substr(at + 1, close - at - 1)), {}};
    at = close + 1;
    bool relSeen = false;
    for (;;) {
      SkipSpace(value, at);
      if (at == value.size() || value[at] == ',') break;
      if (value[at] != ';') return links;
      ++at;
      SkipSpace(value, at);
      const std::string_view name = Span(value, at, IsTokenChar);
      if (name.empty()) return links;
      SkipSpace(value, at);
      std::string parameter;
      if (at < value.size() && value[at] == '=') {
        ++at;
        SkipSpace(value, at);
        if (at < value.size() && value[at] == '"') {
          const std::optional<std::string> quoted = Quoted(value, at);
          if (!quoted) return links;
          parameter = *quoted;
        } else {
          parameter = std::string(Span(value, at, IsTokenChar));
        }
      }
      // Only the first rel counts.
      if (SameInAnyCase(name, "rel") && !relSeen) {
        relSeen = true;
        std::size_t from = 0;
        for (;;) {
          Span(parameter, from, [](char c) { return c == ' ' || c == '\t'; });
          if (from == parameter.size()) break;
          // Each word is copied into its own string, since the view points into `parameter`, which
          // ends with this round of the loop.
          link.rel.emplace_back(
              Span(parameter, from, [](char c) { return c != ' ' && c != '\t'; }));
        }
      }
    }
    links.push_back(std::move(link));
  }
}

std::optional<std::string> FindLink(const std::vector<std::string>& values, std::string_view rel,
                                    const Address& base) {
  // A colon marks a URI relation, which is compared exactly; a name without one is compared in any
  // case.
  const bool isUri = rel.find(':') != std::string_view::npos;
  for (const std::string& value : values) {
    for (const Link& link : ParseLinks(value)) {
      const bool matches = std::any_of(link.rel.begin(), link.rel.end(), [&](const std::string& r) {
        return isUri ? r == rel : SameInAnyCase(r, rel);
      });
      if (!matches) continue;
      const std::string& target = link.target;
      if (ParseAddress(target)) return target;
      // A target that names its own host lacks only the scheme, so the base's host and port must
      // not be added.
      if (target.starts_with("//")) return base.scheme + ":" + target;
      std::string url = base.scheme + "://";
      // `host` is stored without brackets, so an IPv6 address needs them back before a port can
      // follow it.
      url += base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host;
      url += ":" + std::to_string(base.port);
      if (!target.starts_with('/')) {
        // A relative path: beside the base's own path.
        const std::string path = base.rest.substr(0, base.rest.find_first_of("?#"));
        // Keeps the base path up to its last slash: with base path "/blog/index" and target "api",
        // the path becomes "/blog/api". A base without a path counts as "/".
        url += path.empty() ? "/" : path.substr(0, path.rfind('/') + 1);
      }
      return url += target;
    }
  }
  return std::nullopt;
}

SiteAddressRead SiteAddress(const std::string& site) {
  std::optional<Address> address = ParseAddress(site);
  if (!address) {
    return {std::nullopt, "'" + Shown(site) +
                              "' is not a web address: give https://example.com (or http:// to "
                              "this machine)"};
  }
  if (address->userInfo) {
    // Not quoted back: it may hold a password.
    return {std::nullopt,
            "the site's address must not hold a user or password (user@host): give the user "
            "with --user and the password in LUMORA_WP_PASSWORD or --password-file"};
  }
  // The test is on the parsed host, so "127.0.0.1.example.com" does not pass for this machine:
  // IsLoopback stops at its first letter.
  if (address->scheme == "http" && !IsLoopback(address->host)) {
    return {std::nullopt,
            "an application password must not cross a network in the clear: use https:// "
            "(plain http:// only to this machine)"};
  }
  return {std::move(address), {}};
}

}  // namespace lumora::cli
