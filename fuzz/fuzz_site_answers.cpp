// libFuzzer target: random bytes as a site's answers to the tagger, to the
// listing of posts, to the reading of tags and to a merge. Whatever comes,
// each ends within a bounded number of rounds, asks only for what WordPress
// has, and puts on a post only whole-number ids, its own or those the site
// gave; a merge never deletes the tag it keeps.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/duplicate_tags.h"
#include "core/keyword_file.h"
#include "core/post_tagger.h"
#include "core/site_pages.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The answers, one after another: a byte for the status, then the body up
// to the next 0x01.
class Answers {
 public:
  explicit Answers(std::string_view bytes) : bytes_(bytes) {}
  lumora::SiteAnswer Next() {
    static constexpr long kStatuses[] = {200, 201, 207, 400, 401, 403, 404, 500, 0};
    if (bytes_.empty()) return {200, true, "[]", "1", "1"};
    const long status = kStatuses[static_cast<unsigned char>(bytes_[0]) % std::size(kStatuses)];
    bytes_.remove_prefix(1);
    const std::size_t end = bytes_.find('\x01');
    std::string body(bytes_.substr(0, end));
    bytes_.remove_prefix(end == std::string_view::npos ? bytes_.size() : end + 1);
    return {status, true, body, "150", "2"};
  }

 private:
  std::string_view bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const lumora::KeywordFileRead read =
      lumora::ReadKeywordFile("category,keyword\nsport,Café\nsport,news\nsport,{title} k\n");
  lumora::TagRequest request;
  request.catalogue = &read.list->catalogue();
  request.rows = {0};
  for (const bool existingOnly : {false, true}) {
    lumora::TaggingPolicy policy;
    policy.existingOnly = existingOnly;
    lumora::WordPressTagging tagging(request, policy);
    lumora::PostTagger tagger(tagging, 1);
    Answers answers(bytes);
    int rounds = 0;
    for (; !tagger.Ended(); ++rounds) {
      Check(rounds < 20);
      std::vector<lumora::SiteAnswer> given;
      for (const lumora::SiteRequest& asked : tagger.Requests()) {
        Check(asked.method == "GET" || asked.method == "POST");
        Check(asked.route.starts_with("wp/v2/") || asked.route == "batch/v1");
        for (const long long id : asked.tags) Check(id > 0);
        given.push_back(answers.Next());
      }
      tagger.Take(given, "no answer");
    }
    Check(!tagger.Outcome().message.empty() || tagger.Outcome().end == lumora::TaggingEnd::DryRun);
  }
  lumora::PageReader lister = lumora::PublishedPosts();
  Answers pages(bytes);
  for (int rounds = 0; !lister.Ended(); ++rounds) {
    Check(rounds < 10);
    lister.Take(std::vector<lumora::SiteAnswer>{pages.Next()}, "no answer");
  }
  for (const long long post : lumora::PostsToTag(lister, false)) Check(post > 0);

  lumora::PageReader reader = lumora::EveryTag();
  Answers tagPages(bytes);
  for (int rounds = 0; !reader.Ended(); ++rounds) {
    Check(rounds < 10);
    std::vector<lumora::SiteAnswer> given;
    for (std::size_t i = 0; i < reader.Requests().size(); ++i) given.push_back(tagPages.Next());
    reader.Take(given, "no answer");
  }
  for (const lumora::SiteTag& tag : reader.tags()) Check(tag.id > 0 && tag.count >= 0);

  for (const bool dryRun : {false, true}) {
    lumora::TagMerger merger({{{100, u"a", "a", 1}, {{10, u"b", "b", 1}, {11, u"c", "c", 1}}}},
                             dryRun);
    Answers merging(bytes);
    for (int rounds = 0; !merger.Ended(); ++rounds) {
      Check(rounds < 400);
      std::vector<lumora::SiteAnswer> given;
      for (const lumora::SiteRequest& asked : merger.Requests()) {
        // Routes of the site's own words only, whatever its list of types.
        Check(std::all_of(asked.route.begin(), asked.route.end(), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
                 c == '/';
        }));
        Check(!dryRun || asked.method == "GET");
        Check(asked.body.find("/wp/v2/tags/100?") == std::string::npos);
        Check(asked.body.find("\"merged\":[100") == std::string::npos);
        for (const long long id : asked.tags) Check(id > 0);
        given.push_back(merging.Next());
      }
      merger.Take(given, "no answer");
    }
  }
  return 0;
}
