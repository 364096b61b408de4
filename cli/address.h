// Web addresses and Link headers, read once for everything that publishes:
// which site a password may go to, and where a site's REST API is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::cli {

// An absolute http:// or https:// address, split as RFC 3986 splits it.
struct Address {
  std::string scheme;     // lower case
  bool userInfo = false;  // "user:password@" before the host
  std::string host;       // lower case, without the brackets of an IPv6 address
  int port = 0;           // the scheme's own when none is written
  std::string rest;       // path, query and fragment, as written

  // Scheme, host and port: where a request really goes.
  bool SameOrigin(const Address& other) const {
    return scheme == other.scheme && host == other.host && port == other.port;
  }
};

// None when it is not an absolute http(s) address with a host.
std::optional<Address> ParseAddress(std::string_view text);

// localhost, 127.0.0.0/8 written in four decimal parts, or ::1.
bool IsLoopback(const std::string& host);

// One link of a Link header (RFC 8288): its target and relation types.
struct Link {
  std::string target;            // as written between < and >
  std::vector<std::string> rel;  // each relation type of rel="a b"
};

// Every link of a Link header's value, in order; a malformed link ends the
// list there (what came before it stands).
std::vector<Link> ParseLinks(std::string_view value);

// The target of the first link with relation type `rel` among these header
// values, made absolute against `base` (a target may be a path); none when
// no link has it. Registered types compare in any case, URIs exactly.
std::optional<std::string> FindLink(const std::vector<std::string>& values, std::string_view rel,
                                    const Address& base);

// The site's address read, when a password may go there: https://, or
// http:// only to a loopback host, and no user or password in it; otherwise
// none, and the reason it may not.
struct SiteAddressRead {
  std::optional<Address> address;
  std::string refusal;
};
SiteAddressRead SiteAddress(const std::string& site);

}  // namespace lumora::cli
