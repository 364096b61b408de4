#include "cli/publish.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <utility>

#include "cli/tool.h"
#include "cli/utf8.h"

namespace lumora::cli {
namespace {

using nlohmann::json;

// Reading the site's answers: whatever their shape, a missing or odd member
// reads as null, "" or 0 (the library is built not to throw).
const json& Member(const json& object, const char* name) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  const auto found = object.find(name);
  return found == object.end() ? kNull : *found;
}

std::string StringOf(const json& value) {
  return value.is_string() ? value.get_ref<const std::string&>() : std::string();
}

long long NumberOf(const json& value) {
  return value.is_number_integer() ? value.get<long long>() : 0;
}

// The site as a whole failed: nothing more can be done.
struct SiteError {
  std::string message;
};
// One post failed; the others go on.
struct PostError {
  std::string message;
};

// Tags looked up by slug in one request, and made in one batch call.
constexpr std::size_t kSlugsPerLookup = 100;
constexpr std::size_t kRequestsPerBatch = 25;
// Query strings kept well under what servers take.
constexpr std::size_t kLongestQuery = 6000;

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

std::string QueryEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out.append({'%', kHex[c >> 4], kHex[c & 15]});
    }
  }
  return out;
}

struct Address {
  std::string scheme, host;
};

std::optional<Address> Parse(const std::string& site) {
  const std::size_t colon = site.find("://");
  if (colon == std::string::npos) return std::nullopt;
  Address address{site.substr(0, colon), ""};
  std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string rest = site.substr(colon + 3);
  rest.resize(std::min(rest.size(), rest.find_first_of("/?#")));
  if (const std::size_t at = rest.rfind('@'); at != std::string::npos) rest.erase(0, at + 1);
  if (rest.starts_with("[")) {
    address.host = rest.substr(1, rest.find(']') - 1);
  } else {
    address.host = rest.substr(0, rest.find(':'));
  }
  std::transform(address.host.begin(), address.host.end(), address.host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return address;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8, written out in four decimal parts.
  int parts = 0, value = -1;
  bool first127 = false;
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

// What the site said, for a message: its error code and text when it gave
// them.
std::string Said(const HttpResponse& response) {
  std::string said = "HTTP " + std::to_string(response.status);
  const json answer = json::parse(response.body, nullptr, false);
  if (const std::string code = StringOf(Member(answer, "code")); !code.empty()) {
    said += " " + Shown(code);
    const std::string message = StringOf(Member(answer, "message"));
    if (!message.empty()) said += ": " + Shown(message);
  }
  return said;
}

class Site {
 public:
  Site(Http& http, const PublishOptions& options)
      : http_(http),
        options_(options),
        authorization_("Basic " + Base64(options.user + ":" + options.password)) {}

  // Finds the REST root the site advertises (so that sites without pretty
  // permalinks work too), and whether it takes batches.
  void Discover() {
    const HttpResponse answer = Send({"GET", options_.site, {}, {}});
    for (const std::string& link : answer.links) {
      // <https://example.com/wp-json/>; rel="https://api.w.org/"
      if (link.find("rel=\"https://api.w.org/\"") == std::string::npos) continue;
      const std::size_t open = link.find('<'), close = link.find('>');
      if (open != std::string::npos && close != std::string::npos && close > open) {
        root_ = link.substr(open + 1, close - open - 1);
      }
    }
    if (root_.empty()) {
      throw SiteError{Shown(options_.site) +
                      " is not a WordPress site (it gives no REST API link, rel=\"https://"
                      "api.w.org/\", " +
                      Said(answer) + "); give the address of the site's home page"};
    }
    // Each request is checked against the site's own security rules: a root
    // elsewhere would carry the password there.
    const std::optional<Address> site = Parse(options_.site), root = Parse(root_);
    if (!root || root->host != site->host || (site->scheme == "https" && root->scheme != "https")) {
      throw SiteError{"the site's REST API is at another address (" + Shown(root_) +
                      "); give that site's address"};
    }
  }

  // A route of the REST API with a query ("a=1&b=2", already escaped).
  std::string Url(std::string_view route, std::string_view query = {}) const {
    const bool plain = root_.find("rest_route=") != std::string::npos;
    std::string url = root_;
    if (!url.ends_with('/')) url += '/';
    url += route;
    if (!query.empty()) url.append(plain ? "&" : "?").append(query);
    return url;
  }

  HttpResponse Get(const std::string& url) { return Authorized({"GET", url, {}, {}}); }
  HttpResponse Post(const std::string& url, const json& body) {
    return Authorized({"POST", url, {{"Content-Type", "application/json"}}, body.dump()});
  }

  // The batch endpoint, when the site has it (WordPress 5.6 and later).
  bool TakesBatches() {
    if (!batches_) {
      const HttpResponse answer = Post(Url("batch/v1"), json{{"requests", json::array()}});
      batches_ = answer.status != 404;
    }
    return *batches_;
  }

 private:
  HttpResponse Authorized(HttpRequest request) {
    request.headers.emplace_back("Authorization", authorization_);
    HttpResponse response = Send(request);
    if (response.status == 401) {
      throw SiteError{"the site refused user '" + Shown(options_.user) + "' with this password (" +
                      Said(response) +
                      "); give an application password of that user (Users, Profile, "
                      "Application Passwords) in LUMORA_WP_PASSWORD or --password-file"};
    }
    return response;
  }

  HttpResponse Send(const HttpRequest& request) {
    try {
      return http_.Send(request);
    } catch (const HttpFailure& failure) {
      const std::string where = Shown(options_.site);
      switch (failure.kind) {
        case HttpFailure::Kind::Connect:
          throw SiteError{"cannot connect to " + where + " (" + failure.detail +
                          "); check the address and that the site is up"};
        case HttpFailure::Kind::Timeout:
          throw SiteError{where + " did not answer in time (" + std::to_string(kConnectSeconds) +
                          " s to connect, " + std::to_string(kRequestSeconds) +
                          " s a request: " + failure.detail + "); try again later"};
        case HttpFailure::Kind::Tls:
          throw SiteError{"no secure connection to " + where + " (" + failure.detail +
                          "); the site needs a valid certificate, which is always checked"};
        case HttpFailure::Kind::Other:
          break;
      }
      throw SiteError{"talking to " + where + " failed (" + failure.detail + ")"};
    }
  }

  Http& http_;
  const PublishOptions& options_;
  std::string authorization_;
  std::string root_;
  std::optional<bool> batches_;
};

json ParsedOrThrow(const HttpResponse& response, const std::string& what) {
  json answer = json::parse(response.body, nullptr, false);
  if (answer.is_discarded()) {
    throw PostError{what + ": the site's answer is not JSON (" + Said(response) + ")"};
  }
  return answer;
}

// A title as WordPress shows it: its raw title keeps "&", "<", ">" and
// quotes as entities when it was saved by a user who may not post HTML.
std::string WithoutEntities(const std::string& raw) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    bool replaced = false;
    if (raw[i] == '&') {
      for (const auto& [entity, character] : kNamed) {
        if (raw.compare(i, entity.size(), entity) == 0) {
          text += character;
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
      const std::size_t semicolon = raw.find(';', i);
      if (!replaced && raw.compare(i, 2, "&#") == 0 && semicolon != std::string::npos &&
          semicolon - i <= 10) {
        const bool hex = i + 2 < raw.size() && (raw[i + 2] == 'x' || raw[i + 2] == 'X');
        const std::string digits = raw.substr(i + (hex ? 3 : 2), semicolon - i - (hex ? 3 : 2));
        char* end = nullptr;
        const unsigned long point = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (!digits.empty() && *end == '\0' && point > 0 && point <= 0x10FFFF &&
            (point < 0xD800 || point > 0xDFFF)) {
          std::u16string unit;
          if (point >= 0x10000) {
            unit += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            unit += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
          } else {
            unit += static_cast<char16_t>(point);
          }
          text += EncodeUtf8(unit);
          i = semicolon;
          replaced = true;
        }
      }
    }
    if (!replaced) text += raw[i];
  }
  return text;
}

// The post's title as its author sees it, and its tags.
struct PostState {
  std::u16string title;
  std::vector<long long> tags;
};

PostState ReadPost(Site& site, long long post) {
  const std::string what = "post " + std::to_string(post);
  const HttpResponse answer = site.Get(
      site.Url("wp/v2/posts/" + std::to_string(post), "context=edit&_fields=id,title,tags"));
  if (answer.status == 404) {
    throw PostError{what + ": no such post on the site (" + Said(answer) + "); check its id"};
  }
  if (answer.status != 200) {
    throw PostError{what + ": the site would not give it (" + Said(answer) +
                    "); the user must be able to edit it"};
  }
  const json body = ParsedOrThrow(answer, what);
  const json& raw = Member(Member(body, "title"), "raw");
  const json& tags = Member(body, "tags");
  if (!raw.is_string() || !tags.is_array()) {
    throw PostError{what + ": the site's answer has no raw title or tags"};
  }
  PostState state;
  state.title = DecodeUtf8(WithoutEntities(StringOf(raw))).value_or(u"");
  for (const json& tag : tags) state.tags.push_back(NumberOf(tag));
  return state;
}

// The ids of the tags with these names, found by slug or made.
std::vector<long long> TagIds(Site& site, const std::vector<std::u16string>& names,
                              const std::string& what) {
  std::vector<std::string> slugs;
  slugs.reserve(names.size());
  for (const std::u16string& name : names) slugs.push_back(SlugOf(name).text);
  std::unordered_map<std::string, long long> bySlug;
  for (std::size_t first = 0; first < slugs.size();) {
    std::string list;
    std::size_t end = first;
    while (end < slugs.size() && end - first < kSlugsPerLookup &&
           list.size() + slugs[end].size() * 3 < kLongestQuery) {
      if (!list.empty()) list += QueryEscaped(",");
      list += QueryEscaped(slugs[end++]);
    }
    const HttpResponse answer = site.Get(
        site.Url("wp/v2/tags", "slug=" + list + "&per_page=100&hide_empty=0&_fields=id,slug"));
    if (answer.status != 200)
      throw PostError{what + ": looking tags up failed (" + Said(answer) + ")"};
    for (const json& tag : ParsedOrThrow(answer, what)) {
      bySlug[StringOf(Member(tag, "slug"))] = NumberOf(Member(tag, "id"));
    }
    first = end;
  }
  std::vector<long long> ids(names.size(), 0);
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const auto found = bySlug.find(slugs[i]); found != bySlug.end() && !slugs[i].empty()) {
      ids[i] = found->second;
    } else {
      missing.push_back(i);
    }
  }
  // A tag made now, or one WordPress already had under another slug (it
  // answers term_exists with that tag's id).
  const auto idOf = [&](long status, const json& body) -> long long {
    if (status == 201 || status == 200) return NumberOf(Member(body, "id"));
    if (StringOf(Member(body, "code")) == "term_exists") {
      return NumberOf(Member(Member(body, "data"), "term_id"));
    }
    return 0;
  };
  const std::string tagsRoute = site.Url("wp/v2/tags");
  for (std::size_t first = 0; first < missing.size();) {
    const std::size_t end = std::min(missing.size(), first + kRequestsPerBatch);
    if (site.TakesBatches()) {
      json requests = json::array();
      for (std::size_t k = first; k < end; ++k) {
        requests.push_back({{"method", "POST"},
                            {"path", "/wp/v2/tags"},
                            {"body", {{"name", EncodeUtf8(names[missing[k]])}}}});
      }
      const HttpResponse answer =
          site.Post(site.Url("batch/v1"), json{{"validation", "normal"}, {"requests", requests}});
      const json body = ParsedOrThrow(answer, what);
      if (answer.status != 207 && answer.status != 200) {
        throw PostError{what + ": making tags failed (" + Said(answer) + ")"};
      }
      const json& responses = Member(body, "responses");
      if (!responses.is_array() || responses.size() != end - first) {
        throw PostError{what + ": the site's answer to making tags is not a batch's"};
      }
      for (std::size_t k = first; k < end; ++k) {
        const json& each = responses[k - first];
        ids[missing[k]] =
            idOf(static_cast<long>(NumberOf(Member(each, "status"))), Member(each, "body"));
      }
    } else {
      for (std::size_t k = first; k < end; ++k) {
        const HttpResponse answer =
            site.Post(tagsRoute, json{{"name", EncodeUtf8(names[missing[k]])}});
        ids[missing[k]] = idOf(answer.status, json::parse(answer.body, nullptr, false));
        if (ids[missing[k]] == 0) {
          throw PostError{what + ": making tag '" + Shown(EncodeUtf8(names[missing[k]])) +
                          "' failed (" + Said(answer) + ")"};
        }
      }
    }
    first = end;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (ids[i] == 0) {
      throw PostError{what + ": the site made no tag '" + Shown(EncodeUtf8(names[i])) + "'"};
    }
  }
  return ids;
}

}  // namespace

std::optional<std::string> RefusedAddress(const std::string& site) {
  const std::optional<Address> address = Parse(site);
  if (!address || address->host.empty()) {
    return "'" + Shown(site) + "' is not a web address (https://example.com)";
  }
  if (address->scheme == "https") return std::nullopt;
  if (address->scheme == "http" && IsLoopback(address->host)) return std::nullopt;
  if (address->scheme == "http") {
    return "an application password must not cross a network in the clear: use https:// (plain "
           "http:// only to this machine)";
  }
  return "'" + Shown(site) + "' is not an http:// or https:// address";
}

namespace {

// One post: its title through the checks and the profile, its tags found or
// made, then the post updated. Returns false when a check failed (its
// message is on `err`); throws PostError or SiteError when the site failed.
bool PublishPost(Site& site, long long post, const PublishOptions& options,
                 const std::optional<std::u16string>& title, const TagsForTitle& tagsFor,
                 Output& out, Output& err) {
  const std::string what = "post " + std::to_string(post);
  const PostState state = ReadPost(site, post);
  std::u16string message;
  const WordPressProfile* profile = tagsFor(title ? *title : state.title, message);
  if (!profile) {
    err.Write("lumora-tags: " + what + ": " + EncodeUtf8(message) + "\n");
    return false;
  }
  if (profile->shortened() || profile->leftOut()) {
    err.Write("lumora-tags: " + what + ": for WordPress, " + std::to_string(profile->shortened()) +
              " tags shortened to fit and " + std::to_string(profile->leftOut()) + " left out\n");
  }
  if (options.dryRun) {
    std::u16string text;
    WriteWordPressText(*profile, profile->size(),
                       [&](std::u16string_view piece) { text.append(piece); });
    out.Write(what + (options.replace ? " (replacing its tags): " : ": ") + EncodeUtf8(text) +
              "\n");
    return true;
  }
  std::vector<std::u16string> names;
  names.reserve(profile->size());
  for (std::size_t i = 0; i < profile->size(); ++i) names.push_back(profile->Name(i));
  const std::vector<long long> ids = TagIds(site, names, what);
  std::vector<long long> tags = options.replace ? std::vector<long long>{} : state.tags;
  std::set<long long> seen(tags.begin(), tags.end());
  for (long long id : ids) {
    if (seen.insert(id).second) tags.push_back(id);
  }
  const std::set<long long> before(state.tags.begin(), state.tags.end());
  if (seen == before) {
    out.Write(what + ": " + std::to_string(names.size()) + " tags, already there\n");
    return true;
  }
  const std::size_t added =
      tags.size() -
      std::count_if(tags.begin(), tags.end(), [&](long long id) { return before.contains(id); });
  const HttpResponse answer =
      site.Post(site.Url("wp/v2/posts/" + std::to_string(post)), json{{"tags", tags}});
  if (answer.status != 200) {
    throw PostError{what + ": updating its tags failed (" + Said(answer) + ")"};
  }
  out.Write(
      what + ": " + std::to_string(names.size()) + " tags, " + std::to_string(added) + " added" +
      (options.replace ? ", " + std::to_string(before.size() + added - tags.size()) + " taken off"
                       : "") +
      "\n");
  return true;
}

}  // namespace

int Publish(const PublishOptions& options, const std::optional<std::u16string>& title,
            const TagsForTitle& tagsFor, Http& http, Output& out, Output& err) {
  Site site(http, options);
  int status = kExitOk;
  std::vector<long long> failed;
  const bool progress = ErrorIsTerminal() && options.posts.size() > 1;
  try {
    site.Discover();
    for (std::size_t n = 0; n < options.posts.size(); ++n) {
      const long long post = options.posts[n];
      if (progress) {
        err.Write("lumora-tags: post " + std::to_string(n + 1) + " of " +
                  std::to_string(options.posts.size()) + "\r");
        err.Flush();
      }
      try {
        if (!PublishPost(site, post, options, title, tagsFor, out, err)) {
          status = std::max(status, kExitCheckFailed);
          failed.push_back(post);
        }
      } catch (const PostError& error) {
        err.Write("lumora-tags: " + error.message + "\n");
        status = kExitSite;
        failed.push_back(post);
      }
    }
  } catch (const SiteError& error) {
    err.Write("lumora-tags: " + error.message + "\n");
    return kExitSite;
  }
  if (progress) err.Write(std::string(40, ' ') + "\r");
  if (!failed.empty() && options.posts.size() > 1) {
    std::string list;
    for (long long post : failed) list += (list.empty() ? "" : ",") + std::to_string(post);
    err.Write("lumora-tags: " + std::to_string(failed.size()) + " of " +
              std::to_string(options.posts.size()) + " posts failed: " + list + "\n");
  }
  return status;
}

}  // namespace lumora::cli
