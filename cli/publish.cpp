#include "cli/publish.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>

#include "cli/address.h"
#include "cli/exit_status.h"
#include "cli/utf8.h"
#include "core/wordpress.h"
#include "core/wordpress_tags.h"

namespace lumora::cli {
namespace {

using Json = rapidjson::Value;

// The site failed as a whole (it refused the user, or cannot be reached):
// nothing more can be done.
struct SiteError {
  std::string message;
};
// One post failed, and was left as it was; the others go on.
struct PostError {
  std::string message;
};

// A site's answer as JSON. Parsed without recursion (any nesting costs
// memory, never the stack) and with its UTF-8 checked.
class Answer {
 public:
  explicit Answer(const std::string& body) {
    document_.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        body.data(), body.size());
  }
  bool Parsed() const { return !document_.HasParseError(); }
  const Json& Root() const { return document_; }

 private:
  rapidjson::Document document_;
};

// A member of an object; nothing when the value is no object or lacks it.
const Json* Member(const Json* object, const char* name) {
  if (object == nullptr || !object->IsObject()) return nullptr;
  const auto found = object->FindMember(name);
  return found == object->MemberEnd() ? nullptr : &found->value;
}

std::string StringOf(const Json* value) {
  return value != nullptr && value->IsString()
             ? std::string(value->GetString(), value->GetStringLength())
             : std::string();
}

// Pieces of text as one: a message's words and what the site said.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// One line of standard error, after the program's name.
void Say(Output& err, std::initializer_list<std::string_view> pieces) {
  err.Write("lumora-tags: ");
  for (const std::string_view piece : pieces) err.Write(piece);
  err.Write("\n");
}

// A tag's or post's id: a whole number from 1 to 2^63 - 1, written as one.
// Anything else (a string, a fraction, a negative or larger number, null,
// true) is no id, never taken as 0 or cut to fit.
std::optional<long long> IdOf(const Json* value) {
  if (value == nullptr || !value->IsInt64() || value->GetInt64() <= 0) return std::nullopt;
  return value->GetInt64();
}

// Every id of a list, or nothing when it is no list of ids.
std::optional<std::vector<long long>> IdsOf(const Json* value) {
  if (value == nullptr || !value->IsArray()) return std::nullopt;
  std::vector<long long> ids;
  for (const Json& each : value->GetArray()) {
    const std::optional<long long> id = IdOf(&each);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

// Tags a lookup answers with at once (WordPress's largest page).
constexpr std::size_t kTagsPerPage = 100;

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

// JSON text of a UTF-16 string, for request bodies.
std::string JsonString(std::u16string_view text) {
  std::string json;
  AppendJsonString(json, text);
  return json;
}

// What the site said, for a message: its error code and text when it gave
// them.
std::string Said(const HttpResponse& response) {
  std::string said = "HTTP " + std::to_string(response.status);
  const Answer answer(response.body);
  if (!answer.Parsed()) return said;
  if (const std::string code = StringOf(Member(&answer.Root(), "code")); !code.empty()) {
    said += ' ';
    said += Shown(code);
    const std::string message = StringOf(Member(&answer.Root(), "message"));
    if (!message.empty()) said += Joined({": ", Shown(message)});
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
  // permalinks work too). Only a root of the site's own scheme, host and
  // port is taken: one elsewhere would carry the password there.
  void Discover() {
    const HttpResponse answer = Send({"GET", options_.site, {}, {}});
    const std::optional<std::string> root =
        FindLink(answer.HeaderValues("link"), "https://api.w.org/", options_.address);
    if (!root) {
      throw SiteError{
          Joined({Shown(options_.site), " is not a WordPress site (it gives no REST API link, ",
                  "rel=\"https://api.w.org/\", ", Said(answer),
                  "); give the address of the site's home page"})};
    }
    const std::optional<Address> rootAddress = ParseAddress(*root);
    if (!rootAddress || rootAddress->userInfo || !rootAddress->SameOrigin(options_.address)) {
      throw SiteError{Joined({"the site's REST API is at another address (", Shown(*root),
                              "); give that site's address"})};
    }
    root_ = *root;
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
  HttpResponse Post(const std::string& url, std::string json) {
    return Authorized(Posted(url, std::move(json)));
  }
  static HttpRequest Posted(const std::string& url, std::string json) {
    return {"POST", url, {{"Content-Type", "application/json"}}, std::move(json)};
  }
  // Requests that do not depend on one another, several at a time.
  std::vector<HttpResponse> All(std::vector<HttpRequest> requests) {
    for (HttpRequest& request : requests)
      request.headers.emplace_back("Authorization", authorization_);
    std::vector<HttpResponse> answers;
    try {
      answers = http_.SendAll(requests);
    } catch (const HttpFailure& failure) {
      throw Failed(failure);
    }
    for (const HttpResponse& answer : answers) CheckUser(answer);
    return answers;
  }

  // The published posts the user may edit (all, or those without a tag),
  // by id, page by page as the REST API gives them (100 a page; a page
  // holds only what the user may edit, so the pages are counted, not the
  // posts). Listed whole before any is changed, so changes cannot move
  // posts between pages.
  std::vector<long long> Posts(PostChoice choice) {
    std::vector<long long> posts;
    for (long page = 1, pages = 1; page <= pages; ++page) {
      const HttpResponse answer =
          Get(Url("wp/v2/posts",
                  "status=publish&context=edit&per_page=100&orderby=id&order=asc&_fields=id,"
                  "tags&page=" +
                      std::to_string(page)));
      if (answer.status != 200) {
        throw SiteError{Joined({"listing the site's posts failed (", Said(answer),
                                "); the user must be able to edit posts"})};
      }
      const std::vector<std::string> total = answer.HeaderValues("x-wp-totalpages");
      if (page == 1 && !total.empty()) pages = std::max(1L, std::atol(total.front().c_str()));
      const Answer body(answer.body);
      if (!body.Parsed() || !body.Root().IsArray()) {
        throw SiteError{
            Joined({"the site's list of posts is not what WordPress gives (", Said(answer), ")"})};
      }
      for (const Json& post : body.Root().GetArray()) {
        const std::optional<long long> id = IdOf(Member(&post, "id"));
        const std::optional<std::vector<long long>> tags = IdsOf(Member(&post, "tags"));
        if (!id || !tags) {
          throw SiteError{
              "the site's list of posts is not what WordPress gives (posts with "
              "whole-number ids and lists of tag ids)"};
        }
        if (choice == PostChoice::All || tags->empty()) posts.push_back(*id);
      }
    }
    return posts;
  }

  // The batch endpoint, when the site has it (WordPress 5.6 and later).
  bool TakesBatches() {
    if (!batches_) {
      const HttpResponse answer = Post(Url("batch/v1"), R"({"requests":[]})");
      batches_ = answer.status != 404;
    }
    return *batches_;
  }

 private:
  HttpResponse Authorized(HttpRequest request) {
    request.headers.emplace_back("Authorization", authorization_);
    HttpResponse response = Send(request);
    CheckUser(response);
    return response;
  }

  void CheckUser(const HttpResponse& response) const {
    if (response.status == 401) {
      throw SiteError{
          Joined({"the site refused user '", Shown(options_.user), "' with this password (",
                  Said(response), "); give an application password of that user ",
                  "(Users, Profile, Application Passwords) ",
                  "in LUMORA_WP_PASSWORD or --password-file"})};
    }
  }

  HttpResponse Send(const HttpRequest& request) {
    try {
      return http_.Send(request);
    } catch (const HttpFailure& failure) {
      throw Failed(failure);
    }
  }

  SiteError Failed(const HttpFailure& failure) const {
    const std::string where = Shown(options_.site);
    const std::string detail = Shown(failure.detail);
    switch (failure.kind) {
      case HttpFailure::Kind::Connect:
        return {Joined({"cannot connect to ", where, " (", detail,
                        "); check the address and that the site is up"})};
      case HttpFailure::Kind::Timeout:
        return {
            Joined({where, " did not answer in time (", std::to_string(HttpLimits{}.connectSeconds),
                    " s to connect, ", std::to_string(HttpLimits{}.requestSeconds),
                    " s a request: ", detail, "); try again later"})};
      case HttpFailure::Kind::Tls:
        return {Joined({"no secure connection to ", where, " (", detail,
                        "); the site needs a valid certificate, which is always checked"})};
      case HttpFailure::Kind::TooLarge:
        return {Joined({where, " sent an answer larger than any WordPress gives (", detail,
                        "); check the address"})};
      case HttpFailure::Kind::Other:
        break;
    }
    return {Joined({"talking to ", where, " failed (", detail, ")"})};
  }

  Http& http_;
  const PublishOptions& options_;
  std::string authorization_;
  std::string root_;
  std::optional<bool> batches_;
};

// The answer as JSON, or a PostError that says what it was the answer to.
Answer ParsedOrThrow(const HttpResponse& response, const std::string& what) {
  Answer answer(response.body);
  if (!answer.Parsed()) {
    throw PostError{Joined({what, ": the site's answer is not JSON (", Said(response), ")"})};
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
          AppendUtf8(text, static_cast<char32_t>(point));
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
    throw PostError{
        Joined({what, ": no such post on the site (", Said(answer), "); check its id"})};
  }
  if (answer.status != 200) {
    throw PostError{Joined({what, ": the site would not give it (", Said(answer),
                            "); the user must be able to edit it"})};
  }
  const Answer body = ParsedOrThrow(answer, what);
  const Json* raw = Member(Member(&body.Root(), "title"), "raw");
  const std::optional<std::vector<long long>> tags = IdsOf(Member(&body.Root(), "tags"));
  const std::optional<std::u16string> title =
      raw != nullptr && raw->IsString() ? DecodeUtf8(WithoutEntities(StringOf(raw))) : std::nullopt;
  if (!title || !tags) {
    throw PostError{Joined({what, ": the site's answer is not a post's ",
                            "(it needs a raw title and a list of tag ids); nothing was changed"})};
  }
  return {*title, *tags};
}

// The ids of the tags with these names, found by slug or made (unless
// `make` is false); 0 for a tag that the site does not have and did not
// make: the user may put tags on a post but not make them (or asked for
// none to be made).
std::vector<long long> TagIds(Site& site, const std::vector<std::u16string>& names,
                              const std::string& what, bool make) {
  const auto wrongShape = [&](const char* answerTo) {
    return PostError{Joined({what, ": the site's answer to ", answerTo,
                             " is not what WordPress gives (tags with whole-number ids);",
                             " nothing was changed"})};
  };
  std::vector<std::string> slugs;
  slugs.reserve(names.size());
  for (const std::u16string& name : names) slugs.push_back(SlugOf(name).text);
  // Every slug in one lookup, in a JSON body as a GET by WordPress's
  // `_method` (in the address, Persian slugs pass what servers take at
  // about 30). A slug names at most one tag, so a post of new tags takes
  // one request; the pages past the first (100 tags a page) go together.
  std::string asked = R"({"slug":[)";
  for (std::size_t i = 0; i < slugs.size(); ++i) {
    if (i > 0) asked += ',';
    AppendJsonString(asked, std::u16string(slugs[i].begin(), slugs[i].end()));  // ASCII
  }
  asked += "]}";
  const std::string pages = site.Url(
      "wp/v2/tags", "_method=GET&per_page=100&orderby=id&hide_empty=0&_fields=id,slug&page=");
  // Each slug asked for, and the id of its tag once found.
  std::map<std::string, long long> bySlug;
  for (const std::string& slug : slugs) bySlug.emplace(slug, 0);
  const auto take = [&](const HttpResponse& answer) {
    if (answer.status != 200)
      throw PostError{Joined({what, ": looking tags up failed (", Said(answer), ")"})};
    const Answer found = ParsedOrThrow(answer, what);
    if (!found.Root().IsArray()) throw wrongShape("looking tags up");
    for (const Json& tag : found.Root().GetArray()) {
      const Json* slug = Member(&tag, "slug");
      const std::optional<long long> id = IdOf(Member(&tag, "id"));
      if (slug == nullptr || !slug->IsString() || !id) throw wrongShape("looking tags up");
      // A tag not asked for: the site did not take the slugs.
      const auto entry = bySlug.find(StringOf(slug));
      if (entry == bySlug.end()) throw wrongShape("looking tags up");
      entry->second = *id;
    }
  };
  const HttpResponse first = site.Post(pages + "1", asked);
  take(first);
  const std::vector<std::string> total = first.HeaderValues("x-wp-totalpages");
  const std::size_t last = std::min(
      (slugs.size() + kTagsPerPage - 1) / kTagsPerPage,
      total.empty() ? 1 : static_cast<std::size_t>(std::strtoul(total[0].c_str(), nullptr, 10)));
  std::vector<HttpRequest> more;
  for (std::size_t number = 2; number <= last; ++number) {
    more.push_back(Site::Posted(pages + std::to_string(number), asked));
  }
  const std::vector<HttpResponse> rest = site.All(std::move(more));
  for (const HttpResponse& answer : rest) take(answer);
  std::vector<long long> ids(names.size(), 0);
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const long long id = bySlug[slugs[i]]; id != 0 && !slugs[i].empty()) {
      ids[i] = id;
    } else {
      missing.push_back(i);
    }
  }
  // A tag made now, or one WordPress already had under another slug (it
  // answers term_exists with that tag's id); nothing for a refusal.
  const auto madeId = [&](long status, const Json* body) -> std::optional<long long> {
    const Json* id = nullptr;
    if (status == 201 || status == 200) {
      id = Member(body, "id");
    } else if (StringOf(Member(body, "code")) == "term_exists") {
      id = Member(Member(body, "data"), "term_id");
    } else {
      return std::nullopt;
    }
    if (const std::optional<long long> value = IdOf(id)) return value;
    throw wrongShape("making tags");
  };
  const auto refused = [&](std::size_t k, const std::string& said) {
    return PostError{Joined(
        {what, ": making tag '", Shown(EncodeUtf8(names[missing[k]])), "' failed (", said, ")"})};
  };
  // A site that lets this user tag posts but not make tags refuses each
  // new tag with rest_cannot_create: the post still gets those it has.
  const auto mayNotMake = [](long status, const Json* body) {
    return (status == 401 || status == 403) &&
           StringOf(Member(body, "code")) == "rest_cannot_create";
  };
  if (!make || missing.empty()) return ids;
  // Made in batches of WordPress's largest size, or one by one where the
  // site has no batches; sent together, in order of the answers read.
  const bool batches = site.TakesBatches();
  const std::size_t per = batches ? kTagsPerBatch : 1;
  std::vector<HttpRequest> making;
  for (std::size_t first = 0; first < missing.size(); first += per) {
    const std::size_t end = std::min(missing.size(), first + per);
    if (!batches) {
      making.push_back(Site::Posted(site.Url("wp/v2/tags"),
                                    "{\"name\":" + JsonString(names[missing[first]]) + "}"));
      continue;
    }
    std::string requests = R"({"validation":"normal","requests":[)";
    for (std::size_t k = first; k < end; ++k) {
      requests += (k == first ? "" : ",");
      // Only the id back: WordPress then works out no link or meta.
      requests += R"({"method":"POST","path":"/wp/v2/tags?_fields=id","body":{"name":)" +
                  JsonString(names[missing[k]]) + "}}";
    }
    requests += "]}";
    making.push_back(Site::Posted(site.Url("batch/v1"), std::move(requests)));
  }
  const std::vector<HttpResponse> answers = site.All(std::move(making));
  for (std::size_t n = 0; n < answers.size(); ++n) {
    const HttpResponse& answer = answers[n];
    const std::size_t first = n * per, end = std::min(missing.size(), first + per);
    if (!batches) {
      const Answer body(answer.body);
      if (body.Parsed() && mayNotMake(answer.status, &body.Root())) continue;
      const std::optional<long long> id =
          body.Parsed() ? madeId(answer.status, &body.Root()) : std::nullopt;
      if (!id) throw refused(first, Said(answer));
      ids[missing[first]] = *id;
      continue;
    }
    if (answer.status != 207 && answer.status != 200) {
      throw PostError{Joined({what, ": making tags failed (", Said(answer), ")"})};
    }
    const Answer body = ParsedOrThrow(answer, what);
    const Json* responses = Member(&body.Root(), "responses");
    if (responses == nullptr || !responses->IsArray() || responses->Size() != end - first) {
      throw wrongShape("making tags");
    }
    for (std::size_t k = first; k < end; ++k) {
      const Json& each = (*responses)[static_cast<rapidjson::SizeType>(k - first)];
      const Json* status = Member(&each, "status");
      if (status == nullptr || !status->IsInt()) throw wrongShape("making tags");
      if (mayNotMake(status->GetInt(), Member(&each, "body"))) continue;
      const std::optional<long long> id = madeId(status->GetInt(), Member(&each, "body"));
      if (!id) {
        throw refused(k, "HTTP " + std::to_string(status->GetInt()) + " " +
                             Shown(StringOf(Member(Member(&each, "body"), "code"))));
      }
      ids[missing[k]] = *id;
    }
  }
  return ids;
}

}  // namespace

std::optional<Address> SiteAddress(const std::string& site, std::string& refusal) {
  std::optional<Address> address = ParseAddress(site);
  if (!address) {
    refusal = "'" + Shown(site) +
              "' is not a web address: give https://example.com (or http:// to this machine)";
  } else if (address->userInfo) {
    // Not quoted back: it may hold a password.
    refusal =
        "the site's address must not hold a user or password (user@host): give the user with "
        "--user and the password in LUMORA_WP_PASSWORD or --password-file";
  } else if (address->scheme == "http" && !IsLoopback(address->host)) {
    refusal =
        "an application password must not cross a network in the clear: use https:// (plain "
        "http:// only to this machine)";
  } else {
    return address;
  }
  return std::nullopt;
}

namespace {

// One post: its title through the checks and the profile, its tags found or
// made, then the post updated and the update's answer checked. Returns false
// when a check failed (its message is on `err`; the post is left as it
// was); throws PostError or SiteError when the site failed.
bool PublishPost(Site& site, long long post, const PublishOptions& options,
                 const std::optional<std::u16string>& title, TagPipeline& pipeline, Output& out,
                 Output& err) {
  const std::string what = "post " + std::to_string(post);
  const PostState state = ReadPost(site, post);
  const TagResult& result = pipeline.Run(title ? *title : state.title);
  if (result.failed) {
    Say(err, {what, ": ", EncodeUtf8(result.failed->message)});
    return false;
  }
  for (const std::string& sentence : CountsSentences(result.counts, pipeline.request())) {
    Say(err, {what, ": ", sentence});
  }
  // Publishing nothing would leave the post as it was while saying it was
  // done, and --replace would empty it.
  if (result.tags.empty()) {
    Say(err, {what,
              ": no tag is left for WordPress (every tag was left out); the post is left as it "
              "was"});
    return false;
  }
  if (options.dryRun && !options.existingOnly) {
    std::u16string text;
    pipeline.WriteText([&](std::u16string_view piece) { text.append(piece); });
    out.Write(
        Joined({what, options.replace ? " (replacing its tags): " : ": ", EncodeUtf8(text), "\n"}));
    return true;
  }
  std::vector<std::u16string> names(result.tags.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    WriteName(result.tags[i], [&](std::u16string_view piece) { names[i].append(piece); });
  }
  std::vector<long long> ids = TagIds(site, names, what, !options.existingOnly && !options.dryRun);
  // The tags the site has or made, in order; then, with --existing-only,
  // the first of them up to the most a post gets.
  const std::size_t there = static_cast<std::size_t>(
      std::count_if(ids.begin(), ids.end(), [](long long id) { return id != 0; }));
  if (there < ids.size()) {
    Say(err, {what, ": ", std::to_string(ids.size() - there), " of ", std::to_string(ids.size()),
              options.existingOnly ? " tags are not on the site and were left out"
                                   : " tags could not be made: this user may put tags on posts "
                                     "but not make them"});
  }
  const std::vector<std::size_t> kept = TagsToPutOn(ids, options.maxTags);
  if (kept.size() < there) {
    Say(err, {what, ": ", std::to_string(there - kept.size()), " of ", std::to_string(there),
              " tags left out past the first ", std::to_string(kept.size())});
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    ids[k] = ids[kept[k]];
    names[k] = std::move(names[kept[k]]);
  }
  ids.resize(kept.size());
  names.resize(kept.size());
  if (ids.empty()) {
    Say(err,
        {what, ": none of its tags ", options.existingOnly ? "is on the site" : "could be made",
         "; the post is left as it was"});
    return false;
  }
  if (options.dryRun) {
    std::string text;
    for (const std::u16string& name : names) {
      text += EncodeUtf8(name);
      text += ',';
    }
    out.Write(Joined({what, options.replace ? " (replacing its tags): " : ": ", text, "\n"}));
    return true;
  }
  const std::vector<long long> tags =
      TagsAfterAdding(options.replace ? std::span<const long long>{} : state.tags, ids);
  // A post has tens of tags, hundreds at most: a plain search does.
  const auto none = [](std::span<const long long> some, std::span<const long long> in) {
    return static_cast<std::size_t>(std::count_if(some.begin(), some.end(), [&](long long id) {
      return std::find(in.begin(), in.end(), id) == in.end();
    }));
  };
  const std::size_t added = none(tags, state.tags), takenOff = none(state.tags, tags);
  if (added == 0 && takenOff == 0) {
    out.Write(Joined({what, ": ", std::to_string(names.size()), " tags, already there\n"}));
    return true;
  }
  std::string body = "{\"tags\":[";
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i > 0) body += ',';
    body += std::to_string(tags[i]);
  }
  body += "]}";
  const HttpResponse answer = site.Post(
      site.Url("wp/v2/posts/" + std::to_string(post), "_fields=id,tags"), std::move(body));
  if (answer.status != 200) {
    throw PostError{Joined({what, ": updating its tags failed (", Said(answer), ")"})};
  }
  // The answer is the post as saved: it must hold every tag sent.
  const Answer saved(answer.body);
  const std::optional<std::vector<long long>> now =
      saved.Parsed() ? IdsOf(Member(&saved.Root(), "tags")) : std::nullopt;
  if (!now || none(tags, *now) > 0) {
    throw PostError{Joined({what, ": the site's answer to the update does not show the tags sent (",
                            Said(answer), "); check the post's tags on the site"})};
  }
  out.Write(Joined({what, ": ", std::to_string(names.size()), " tags, ", std::to_string(added),
                    " added", options.replace ? ", " : "",
                    options.replace ? std::to_string(takenOff) : std::string(),
                    options.replace ? " taken off\n" : "\n"}));
  return true;
}

}  // namespace

int Publish(const PublishOptions& options, const std::optional<std::u16string>& title,
            TagPipeline& pipeline, Http& http, Output& out, Output& err) {
  Site site(http, options);
  int status = kExitOk;
  std::vector<long long> posts = options.posts, failed;
  std::size_t n = 0;  // the posts tried so far
  bool progress = false;
  try {
    site.Discover();
    if (options.choice != PostChoice::Listed) {
      posts = site.Posts(options.choice);
      Say(err, {std::to_string(posts.size()), options.choice == PostChoice::Untagged
                                                  ? " published posts without a tag"
                                                  : " published posts to tag"});
    }
    progress = err.IsTerminal() && posts.size() > 1;
    for (; n < posts.size(); ++n) {
      if (options.stopped()) {
        if (progress) err.Write(std::string(40, ' ') + "\r");
        Say(err, {"stopped; ", std::to_string(n), " of ", std::to_string(posts.size()),
                  " posts done or failed, the rest untouched"});
        progress = false;
        status = kExitStopped;
        for (std::size_t k = n; k < posts.size(); ++k) failed.push_back(posts[k]);
        break;
      }
      const long long post = posts[n];
      if (progress) {
        err.Write("lumora-tags: post " + std::to_string(n + 1) + " of " +
                  std::to_string(posts.size()) + "\r");
        err.Flush();
      }
      try {
        if (!PublishPost(site, post, options, title, pipeline, out, err)) {
          status = std::max(status, kExitCheckFailed);
          failed.push_back(post);
        }
      } catch (const PostError& error) {
        Say(err, {error.message});
        status = kExitSite;
        failed.push_back(post);
      }
    }
  } catch (const SiteError& error) {
    if (progress) err.Write(std::string(40, ' ') + "\r");
    Say(err, {error.message});
    status = kExitSite;
    // This post and every one after it are not done.
    for (std::size_t k = n; k < posts.size(); ++k) failed.push_back(posts[k]);
    progress = false;
  }
  if (progress) err.Write(std::string(40, ' ') + "\r");
  if (!failed.empty() && posts.size() > 1) {
    std::string list;
    for (long long post : failed) list += (list.empty() ? "" : ",") + std::to_string(post);
    Say(err, {std::to_string(failed.size()), " of ", std::to_string(posts.size()),
              status == kExitStopped ? " posts not done: " : " posts failed: ", list});
  }
  return status;
}

}  // namespace lumora::cli
