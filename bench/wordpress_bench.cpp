// How many tags the WordPress profile keeps over a file of titles, every
// row: `wordpress_bench TITLES` prints the tags that are apart to WordPress
// (by slug, or for a slug past the cut by text up to spaces and case), those
// whose slug already fits, how many of those the profile keeps whole, and
// how many tags in all arrive.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "core/catalogue.h"
#include "core/tag_list.h"
#include "core/wordpress.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wordpress_bench TITLES\n");
    return 2;
  }
  std::vector<lumora::Tag> tags;
  for (int row = 0; row < lumora::kCategoryCount; ++row) {
    if (auto keywords = lumora::KeywordTemplate(row)) {
      lumora::ForEachKeptItem(*keywords, [&](std::u16string_view k) { tags.push_back({row, k}); });
    }
  }
  std::size_t titles = 0, made = 0, apart = 0, fitting = 0, fittingWhole = 0, arrived = 0;
  std::ifstream file(argv[1]);
  for (std::string line; std::getline(file, line);) {
    const std::u16string title = lumora::DecodeUtf8(line).value_or(u"");
    ++titles;
    made += tags.size();
    std::set<std::u16string> slugs;
    for (const lumora::Tag& tag : tags) {
      std::u16string plain;
      lumora::WriteTag(tag, title, [&](std::u16string_view piece) { plain.append(piece); });
      const lumora::WordPressSlug slug = lumora::SlugOf(plain);
      // One tag to WordPress: the same slug, or past the cut the same text
      // up to spaces and letter case.
      std::u16string key(slug.text.begin(), slug.text.end());
      if (slug.cut) {
        key = u"\n";  // never in a slug
        for (char16_t unit : plain) {
          if (unit == u' ' && (key.back() == u' ' || key.size() == 1)) continue;
          key.push_back(unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit);
        }
        if (key.back() == u' ') key.pop_back();
      }
      if (!slugs.insert(key).second) continue;
      ++apart;
      if (slug.cut) continue;
      ++fitting;
      const lumora::WordPressTags alone = lumora::ForWordPress(std::span(&tag, 1), title);
      fittingWhole += alone.shortened == 0 && alone.leftOut == 0;
    }
    arrived += lumora::ForWordPress(tags, title).names.size();
  }
  std::printf(
      "wordpress profile over %zu titles, every row: %zu tags made, %zu apart to "
      "WordPress, %zu of them with a slug that fits already\n",
      titles, made, apart, fitting);
  std::printf("wordpress kept whole: %zu of %zu tags whose slug fits already (goal: all)\n",
              fittingWhole, fitting);
  std::printf("wordpress kept: %zu of %zu tags apart, %.1f%% (goal >= 90%%)\n", arrived, apart,
              100.0 * static_cast<double>(arrived) / static_cast<double>(apart));
  return 0;
}
