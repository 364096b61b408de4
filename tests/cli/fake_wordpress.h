// A small WordPress behind the HTTP interface: posts with titles and tags,
// tags found by slug and made in batches, as the REST API answers them. A
// test puts a fault in front of any answer.
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/http.h"
#include "core/utf8.h"
#include "core/wordpress.h"

namespace lumora::testing {

// Tests fill the public fields, hand the object over as the HTTP interface, then read back
// `posts`, `tags` and `requests`. Send picks a handler by address and method; the handlers read
// and change the same two maps, so a tag made by a batch is found by the next lookup.
class FakeWordPress final : public cli::Http {
 public:
  struct Post {
    std::string rawTitle;
    std::vector<long long> tags;
    // When false, the post is missing from the listing and its totals, but OnPost still answers
    // for its id.
    bool published = true;
    bool editable = true;  // by the user publishing
  };
  using Fault = std::function<std::optional<cli::HttpResponse>(const cli::HttpRequest&)>;

  std::string home = "http://127.0.0.1:8080/";
  std::string root = "http://127.0.0.1:8080/wp-json/";
  std::vector<std::string> links;  // the home page's Link headers; empty: the root's
  std::map<long long, Post> posts;
  struct Tag {
    std::string name, slug;  // UTF-8
  };
  // Ordered by id, which is what gives the pages below their order.
  std::map<long long, Tag> tags;
  std::vector<cli::HttpRequest> requests;  // every request, in order
  Fault fault;                             // answers first, when it gives an answer

  // A tag, by default with the slug WordPress gives its name.
  long long AddTag(const std::string& name, std::optional<std::string> slug = std::nullopt) {
    // A given slug is stored as it stands, so a test can have a tag whose slug does not follow
    // from its name.
    tags[nextTag_] = {name, slug ? *slug : SlugOfUtf8(name)};
    return nextTag_++;
  }

  // Requests of this method whose address holds `part`.
  std::size_t Count(const std::string& method, const std::string& part) const {
    std::size_t count = 0;
    for (const cli::HttpRequest& request : requests) {
      count += request.method == method && request.url.find(part) != std::string::npos;
    }
    return count;
  }

  cli::HttpResponse Send(const cli::HttpRequest& request) override {
    // Recorded before the fault and the routes, so Count also sees requests that fail.
    requests.push_back(request);
    if (fault) {
      // An answer from the fault ends the request before a route can change a post or tag; nullopt
      // lets it through.
      if (std::optional<cli::HttpResponse> answer = fault(request)) return *answer;
    }
    if (request.url == home) {
      cli::HttpResponse answer{200, "<html></html>", {}};
      // Filled at the first fetch of the home page, from the root of that moment, and kept; a test
      // that changes root does so before.
      if (links.empty()) links.push_back("<" + root + ">; rel=\"https://api.w.org/\"");
      for (const std::string& link : links) answer.headers.emplace_back("link", link);
      return answer;
    }
    // The home page has to be matched earlier: its address does not start with root and would end
    // here as a 404.
    if (!request.url.starts_with(root)) return {404, "{}", {}};
    const std::string route = request.url.substr(root.size());
    const std::string path = route.substr(0, route.find('?'));
    const std::string query =
        route.find('?') == std::string::npos ? "" : route.substr(route.find('?') + 1);
    if (path.empty()) return Json(200, R"({"namespaces":["oembed/1.0","wp/v2"]})");
    if (path == "wp/v2/tags" && request.method == "GET") return OnTags(query);
    // 12 is the length of "wp/v2/posts/", so "wp/v2/posts/42" gives 42.
    if (path.starts_with("wp/v2/posts/")) return OnPost(std::stoll(path.substr(12)), request);
    if (path == "wp/v2/posts" && request.method == "GET") return OnList(query);
    // Looked up as a GET by `_method`, the slugs in a JSON body.
    if (path == "wp/v2/tags" && request.method == "POST" && query.starts_with("_method=GET&")) {
      return OnLookup(query, request.body);
    }
    if (path == "batch/v1") return OnBatch(request.body);
    return {404, R"({"code":"rest_no_route","message":"No route"})", {}};
  }

  static cli::HttpResponse Json(long status, std::string body) {
    return {status, std::move(body), {}};
  }

 private:
  // The name must be one that DecodeUtf8 can decode, as its result is used unchecked.
  static std::string SlugOfUtf8(const std::string& name) { return SlugOf(*DecodeUtf8(name)).text; }

  static std::string Ids(const std::vector<long long>& ids) {
    std::string list;
    for (long long id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    return "[" + list + "]";
  }

  static std::string Quoted(const std::string& text) {
    std::string json;
    AppendJsonString(json, *DecodeUtf8(text));
    return json;
  }

  cli::HttpResponse OnPost(long long id, const cli::HttpRequest& request) {
    const auto found = posts.find(id);
    if (found == posts.end()) {
      return Json(404, R"({"code":"rest_post_invalid_id","message":"Invalid post ID."})");
    }
    Post& post = found->second;
    if (request.method == "POST") {
      rapidjson::Document body;
      body.Parse(request.body.data(), request.body.size());
      // The sent list replaces the old one whole, so a client that leaves out the post's own tags
      // removes them. The ids are not looked up in `tags`.
      post.tags.clear();
      for (const auto& tag : body["tags"].GetArray()) post.tags.push_back(tag.GetInt64());
      return Json(200, "{\"id\":" + std::to_string(id) + ",\"tags\":" + Ids(post.tags) + "}");
    }
    return Json(200, "{\"id\":" + std::to_string(id) + ",\"title\":{\"raw\":" +
                         Quoted(post.rawTitle) + "},\"tags\":" + Ids(post.tags) + "}");
  }

  // Published posts, 100 a page by id; with context=edit only those the
  // user may edit, while the pages count every published post.
  cli::HttpResponse OnList(const std::string& query) {
    // "per_page=" itself holds "page=", so the search starts after it: "per_page=100&page=2" gives
    // 2. This needs per_page to come first.
    const std::size_t at = query.find("page=", query.find("per_page=") + 9);
    const long page = std::stol(query.substr(at + 5));
    std::vector<const std::pair<const long long, Post>*> published;
    for (const auto& each : posts) {
      if (each.second.published) published.push_back(&each);
    }
    // Rounds up: 100 posts make 1 page, 101 make 2, and none make 0.
    const long pages = static_cast<long>((published.size() + 99) / 100);
    // With no published posts, page 1 is past the count of 0 yet gets an empty list, not an error.
    if (page > pages && !published.empty()) {
      return Json(400, R"({"code":"rest_post_invalid_page_number","message":"Too far."})");
    }
    std::string list;
    for (std::size_t i = static_cast<std::size_t>(page - 1) * 100;
         i < published.size() && i < static_cast<std::size_t>(page) * 100; ++i) {
      const auto& [id, post] = *published[i];
      // Skipped after the page is cut, so a page can come back short or even empty while later
      // pages still hold posts.
      if (!post.editable) continue;
      list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
              ",\"tags\":" + Ids(post.tags) + "}";
    }
    cli::HttpResponse answer = Json(200, "[" + list + "]");
    answer.headers.emplace_back("x-wp-total", std::to_string(published.size()));
    answer.headers.emplace_back("x-wp-totalpages", std::to_string(pages));
    return answer;
  }

  // Every tag, 100 a page by id.
  cli::HttpResponse OnTags(const std::string& query) {
    // The "&" keeps "per_page=" from matching, so page must follow another parameter.
    const std::size_t page = std::stoul(query.substr(query.find("&page=") + 6));
    std::string list;
    std::size_t n = 0;
    for (const auto& [id, tag] : tags) {
      // n counts the tags passed so far: the 100th has n = 99 and falls on page 1, the 101st on
      // page 2. A page past the end is an empty list, unlike the 400 of OnList.
      if (n++ / 100 + 1 != page) continue;
      list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
              ",\"name\":" + Quoted(tag.name) + ",\"slug\":" + Quoted(tag.slug) + ",\"count\":0}";
    }
    cli::HttpResponse answer = Json(200, "[" + list + "]");
    answer.headers.emplace_back("x-wp-total", std::to_string(tags.size()));
    answer.headers.emplace_back("x-wp-totalpages", std::to_string((tags.size() + 99) / 100));
    return answer;
  }

  // The tags with these slugs, 100 a page by id.
  cli::HttpResponse OnLookup(const std::string& query, const std::string& text) {
    rapidjson::Document body;
    body.Parse(text.data(), text.size());
    // A slug asked for twice counts once, and one that no tag has is simply absent from the
    // answer.
    std::set<std::string> wanted;
    for (const auto& slug : body["slug"].GetArray()) wanted.insert(slug.GetString());
    const std::size_t page = std::stoul(query.substr(query.find("&page=") + 6));
    // Matches are gathered before paging, because the totals in the headers count them over every
    // page.
    std::vector<std::string> found;
    for (const auto& [id, tag] : tags) {
      if (!wanted.contains(tag.slug)) continue;
      found.push_back(std::string("{\"id\":") + std::to_string(id) +
                      ",\"slug\":" + Quoted(tag.slug) + "}");
    }
    std::string list;
    for (std::size_t i = (page - 1) * 100; i < found.size() && i < page * 100; ++i) {
      list += (list.empty() ? "" : ",") + found[i];
    }
    cli::HttpResponse answer = Json(200, "[" + list + "]");
    answer.headers.emplace_back("x-wp-total", std::to_string(found.size()));
    answer.headers.emplace_back("x-wp-totalpages", std::to_string((found.size() + 99) / 100));
    return answer;
  }

  cli::HttpResponse OnBatch(const std::string& text) {
    rapidjson::Document body;
    body.Parse(text.data(), text.size());
    std::string responses;
    // Handled in order against the live map: the same new name twice in one batch gives a 201,
    // then a term_exists with the id just made. Answers keep the order of the requests.
    for (const auto& each : body["requests"].GetArray()) {
      const std::string name = each["body"]["name"].GetString();
      const std::string slug = SlugOfUtf8(name);
      std::string answer = R"({"status":201,"body":{"id":)";
      // WordPress finds a tag of the same name, whatever its slug.
      for (const auto& [id, existing] : tags) {
        // The loop runs on after a match, so with several the highest id is reported.
        if (existing.name == name || existing.slug == slug) {
          answer = R"({"status":400,"body":{"code":"term_exists","data":{"status":400,"term_id":)" +
                   std::to_string(id) + "}}}";
        }
      }
      // The 201 answer is left open until the search is over; if it still stands, the tag is made
      // and its id closes the two objects.
      if (answer.starts_with(R"({"status":201)")) answer += std::to_string(AddTag(name)) + "}}";
      responses += (responses.empty() ? "" : ",") + answer;
    }
    // The call itself is a 207 even when requests in it fail; each carries its own status.
    return Json(207, "{\"responses\":[" + responses + "]}");
  }

  // AddTag counts up from here and overwrites a tag that a test itself put into `tags` at the next
  // id.
  long long nextTag_ = 100;
};

}  // namespace lumora::testing
