// The core's slugs against WordPress's own sanitize_title, run by php-cli in
// the test site: a table of hard names, thousands of generated ones and every
// code point between two letters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/utf8.h"
#include "core/wordpress.h"

namespace lumora {
namespace {

std::string Utf8(std::u16string_view text) { return EncodeUtf8(text); }

// Writes two digits a byte, the high half first. The loop variable is unsigned because a plain
// char past 0x7F may be negative and would index before the digit table. In hex a name with a line
// break or a space still takes one line of the file.
std::string Hex(std::string_view bytes) {
  std::string hex;
  for (unsigned char byte : bytes) hex += {kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  return hex;
}

// The letters on both sides keep the point away from the ends, where trimming would hide how it is
// treated.
std::u16string WithPoint(char32_t point) {
  std::u16string text = u"a";
  AppendUtf16(text, point);
  return text + u"b";
}

// Names hard for a slug: each a reason WordPress's result is not the obvious
// one.
const std::u16string_view kHardNames[] = {
    u"",
    u"   ",
    u"Tom & Jerry",
    u"AT&T &amp; &#8211; &nbsp; &ndash;x &unknown; & ;",
    u"50% off %20 %E2%80%8C %zz %%41",
    u"a---ab---b ---zz---",
    u"<b>bold</b> <i a=\"x>y\">it</i> a < b > c <",
    u"<!-- comment --> after <!DOCTYPE html> <?php echo 'x'; ?> done <?xml x?>y",
    u"3.5 / 7 \u00D7 2 \u2013 1 \u2014 0",
    u"\u201Cquoted\u201D \u2018single\u2019 \u00ABangle\u00BB \u2026 \u00A9\u00AE\u2122",
    u"\u0646\u0631\u0645\u200C\u0627\u0641\u0632\u0627\u0631 \u200D\u200E\u200F\u202B\u202C\uFEFF",
    u"a\u00A0b\u2009c\u2028d\u2029e\u202Ff\u00ADg",
    u"\u06F1\u06F4\u06F0\u06F2 2024 \u0661\u0662",
    u"\u00C9COLE \u00C6ther \u00DEorn \u0152uvre \u00A3 \u20AC \u0130stanbul",
    u"\u0391\u0392\u0393 \u0414\u0416 \u0130 \u1E9E \u2160 \u24B6 \uFF21",
    u"\U0001F600 emoji \U0001F44D\U0001F3FD \U00010400",
    u"under_score -dash- --double-- trailing-",
    u"tab\tnew\nline\rreturn\vvertical\fform",
};

// Letters and marks a title may hold, drawn at random.
constexpr std::u16string_view kPool =
    u"\u0627\u0628\u067E\u062A\u062B\u062C\u0686\u062D\u062E\u062F\u0630\u0631\u0632\u0698"
    u"\u0633\u0634\u0635\u0636\u0637\u0638\u0639\u063A\u0641\u0642\u06A9\u06AF\u0644\u0645"
    u"\u0646\u0648\u0647\u06CC\u064A\u0643\u0629\u06C0\u0623\u0625\u0622\u0624\u0626\u0640"
    u"\u06F0\u06F1\u06F2\u06F5\u06F9\u0660\u0661\u0669\u060C\u066C\u061F\u061B"
    u"0123456789abcxyzABCXYZ\u00C9\u00E9\u00C4\u00F6\u00FC\u00DF\u00E7\u00F1\u0141\u0142"
    u"\u0130\u0131\u03A3\u03C3\u0391\u0414\u0436\u0416"
    u" \t\n    !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
    u"\u00A0\u00AD\u2013\u2014\u201C\u201D\u200B\u200C\u200C\u200D\u200E\u200F\u202B\u202C"
    u"\uFEFF\u2028\u2009\u00D7\u00A3";
// Sequences that single draws from kPool would rarely or never form: characters outside the BMP,
// which take two units, and whole entities, escaped octets and tags.
constexpr std::u16string_view kPieces[] = {u"\U0001F600", u"\U0001F44D", u"\U00010400", u"&amp;",
                                           u"%20",        u"%E2%80%8C",  u"---ab---",   u"<b>",
                                           u"</b>",       u"<!-- x -->", u"<?php ?>",   u"&nbsp;",
                                           u"&#8211;",    u"...",        u"&x"};

// The order of the result matters: the test pairs name n with line n of WordPress's answers.
std::vector<std::u16string> Names() {
  std::vector<std::u16string> names(std::begin(kHardNames), std::end(kHardNames));
  // The built-in keywords with a long title: many past 200 bytes.
  for (int row = 0; row < kCategoryCount; ++row) {
    if (auto keywords = KeywordTemplate(row)) {
      ForEachKeptItem(*keywords, [&](std::u16string_view item) {
        // The ending alone takes 50 bytes of slug: two hyphens, and eight characters of two UTF-8
        // bytes, each byte written as three.
        names.push_back(std::u16string(item) +
                        u" \u0641\u062A\u0648\u0634\u0627\u067E \u06F2\u06F0");
      });
    }
  }
  // A fixed seed, and the standard fixes the sequence of mt19937, so a failing name comes back on
  // the next run.
  std::mt19937 random(2026);
  for (int n = 0; n < 6000; ++n) {
    std::u16string name;
    // Each third name has up to 119 draws and the others up to 29; zero draws give an empty name.
    // A piece counts as one draw, so a name can be longer than its length here.
    const int length = static_cast<int>(random() % (n % 3 == 0 ? 120 : 30));
    for (int k = 0; k < length; ++k) {
      if (random() % 100 < 5) {
        name += kPieces[random() % std::size(kPieces)];
      } else {
        name += kPool[random() % kPool.size()];
      }
    }
    names.push_back(std::move(name));
  }
  // Planes 0 to 2 without NUL. Surrogates are skipped since they are not characters and have no
  // UTF-8 form.
  for (char32_t point = 1; point < 0x30000; ++point) {
    if (point < 0xD800 || point > 0xDFFF) names.push_back(WithPoint(point));
  }
  return names;
}

TEST(WordPressSlug, AgreesWithWordPress) {
  // The check must come before the paths are built: a std::string cannot be made from a null
  // pointer.
  const char* site = std::getenv("LUMORA_WP_SITE");
  ASSERT_NE(site, nullptr) << "run through ctest: the WordPressSite fixture starts the site";
  const std::vector<std::u16string> names = Names();
  const std::string input = std::string(site) + "/slug-names.txt";
  const std::string output = std::string(site) + "/slugs.txt";
  {
    // The inner block closes the file, which writes out its buffer before php starts to read it.
    std::ofstream file(input);
    for (const std::u16string& name : names) file << Hex(Utf8(name)) << '\n';
  }
  // LUMORA_SLUGS_SCRIPT must be a string literal, as it is joined to its neighbours at compile
  // time. The shell connects both files to php, and the quotes allow spaces in the site's path.
  const std::string command = "php " LUMORA_SLUGS_SCRIPT " <'" + input + "' >'" + output + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream file(output);
  std::size_t cut = 0, compared = 0;
  for (const std::u16string& name : names) {
    std::string slug;
    int wordPressCut = 0;
    // An empty slug is an empty first field.
    std::string line;
    ASSERT_TRUE(std::getline(file, line)) << "WordPress gave fewer slugs than names";
    // A line is the slug in hex, a space, and 1 if WordPress cut it. For an empty slug the space
    // is at 0, so the first field comes out empty.
    const std::size_t space = line.find(' ');
    slug = line.substr(0, space);
    wordPressCut = line.substr(space + 1) == "1";
    const WordPressSlug ours = SlugOf(name);
    // Both sides are compared as hex, so the script's digits must have the letter case of
    // kHexDigits.
    ASSERT_EQ(Hex(ours.text), slug) << "name " << Hex(Utf8(name)) << " (" << Utf8(name) << ")";
    ASSERT_EQ(ours.cut, wordPressCut != 0) << "name " << Utf8(name);
    cut += ours.cut;
    ++compared;
  }
  std::printf("%zu names, %zu of them cut at 200 bytes\n", compared, cut);
  EXPECT_GT(cut, 500u);  // the generator reaches the limit
}

}  // namespace
}  // namespace lumora
