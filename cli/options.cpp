/*
 * Turns the command line into an Options value, or throws a UsageError worded for the user. Parse
 * lets getopt_long split the arguments and hands each option to Apply, which judges a value only
 * on its own; rules between options wait until the scan is over, because options may come in any
 * order. CheckPublishing then completes what a WordPress run needs, the password included.
 * Category names stay unread text until ChooseCatalogue, a separate step after Parse, has settled
 * which list they are looked up in.
 */
#include "cli/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/texts.h"
#include "core/utf8.h"

namespace lumora::cli {

// The usage text, which is also the manual page (help2man makes it from
// --help at build time): every option is described here and only here.
const char kUsage[] = R"(Usage: lumora-tags [OPTION]... --title=TEXT --category=LIST
  or:  lumora-tags [OPTION]... --batch[=FILE] --category=LIST
  or:  lumora-tags --wordpress=URL --user=NAME --post=ID[,ID]... --category=LIST
  or:  lumora-tags --wordpress=URL --user=NAME --duplicates [--merge]
  or:  lumora-tags --list | --help | --version
Writes the tag text for a post title from Lumora's keyword templates, as the
Lumora window does: for every chosen category, its keyword template expanded
into tags of the form "keyword title" followed by the separator, in category
order, on one line. Without a title, a separator or a category it writes the
window's Persian message on standard error and exits with status 1.

Options:
  -t, --title=TEXT        the post title, one line
  -s, --separator=CHAR    the tag separator, one character (default ",")
  -c, --category=LIST     categories by index (0-20 in the built-in list),
                          English name in any case (see --list) or Persian
                          name, typed with either yeh, either kaf and a
                          zero-width non-joiner for a space; repeat the
                          option or separate with commas
  -a, --all               every category, as the window's All box
  -k, --keywords=FILE     use the categories and keywords of FILE, a
                          spreadsheet's table (CSV or tab-separated text;
                          UTF-8, UTF-16 with its byte order mark, or
                          Windows-1256), instead of the built-in list: a
                          header row naming the columns category, keyword
                          and optionally english (or دسته, کلیدواژه and
                          انگلیسی), then one keyword a row; a keyword's tag
                          is "keyword title", or the keyword with {title}
                          put in its place
  -l, --list              list the categories, one a line: index, number of
                          tags, English name and Persian name, tab-separated;
                          with --format=csv, the whole list as a keyword file
  -b, --batch[=FILE]      read titles from FILE (default: standard input), one
                          per line; write one result per line (a title that
                          fails a check gives an empty line and its message,
                          with its line number, on standard error)
  -f, --format=FORMAT     text (the tag text as the window shows it), lines
                          (one tag per line, without the separator; not with
                          --batch) or json (a JSON array of those tags); csv
                          with --list
  -u, --unique            drop repeated tags, keeping the first of each
  -m, --max-chars=N       keep whole tags, in order, while the text fits in N
                          characters (UTF-16 code units); report the rest
      --max-tags=N        keep the first N tags, in order; report the rest
      --letters=LETTERS   builtin (as the window writes them, the default) or
                          persian (FARSI YEH and KEHEH in the whole text, as
                          Persian keyboards type them)
      --for=TARGET        where the tags go; each but plain writes its own
                          separator and says on standard error what it did:
                          plain       the tag text as it is (the default)
                          wordpress   tags that WordPress stores exactly as
                                      written: spaces folded, "," as "،",
                                      "&", "<", ">", control characters and
                                      "%" with two hex digits left out, a
                                      title cut after a word where a tag's
                                      slug would pass WordPress's 200 bytes,
                                      tags that WordPress would take for an
                                      earlier one left out; "," after each
                          hashtags    one hashtag a tag that Instagram,
                                      Telegram and X read whole: "#" and its
                                      words joined by "_", vowel marks,
                                      tatweel, joiners and bidi marks taken
                                      out, a zero-width non-joiner kept only
                                      between letters; one without a letter
                                      or a repeat left out, one past 100
                                      characters cut after a word; separated
                                      by a space
                          youtube     tags for YouTube's tag box: ",", "<"
                                      and ">" taken out, repeats left out,
                                      and the field kept within YouTube's
                                      500 characters as YouTube counts them
                                      (2 more for a tag with a space, 1 for
                                      each ","); joined by ","

Publishing to a WordPress site (5.6 or later) over its REST API, always with
the WordPress profile: each post's tags found by slug or made, then the post
updated once every tag is known (a failure leaves it as it was):
      --wordpress=URL     the site's address: https://, or http:// to this
                          machine only (a password never crosses a network
                          in the clear); certificates are always checked
      --user=NAME         the WordPress user; the application password
                          (Users, Profile, Application Passwords) comes from
                          the environment variable LUMORA_WP_PASSWORD or
                          --password-file, never from an option's value
      --password-file=FILE  read the application password from the first
                          line of FILE
      --post=ID[,ID]...   the posts to tag; repeat or separate with commas
                          (with several, a post that fails does not stop
                          the others)
      --post=untagged     every published post of the site without a tag
      --post=all          every published post the user may edit
      --replace           leave exactly the new tags (default: add them to
                          the post's tags, which are kept)
      --existing-only     put on only tags the site already has, making
                          none (with --max-tags, the first N of those)
      --dry-run           write the tags each post would get, change nothing
  Without --title each post's own title is used. Publishing the same tags
  twice changes nothing. Where the site lets the user put tags on posts but
  not make them, the post gets the tags the site has, and standard error
  says how many could not be made. Progress goes to standard error on a
  terminal.
  Ctrl+C stops before the next request (a post whose tags are being made is
  finished first): each post is done or untouched, and the last line names
  the posts not done. A second Ctrl+C ends at once.

One tag, one spelling: a Persian site's tags that differ only in Arabic or
Persian yeh and kaf, digits, vowel marks, tatweel, a zero-width non-joiner
for a space, or spaces and marks that do not show, are the same tag:
      --duplicates        write each group of the same tag of the site (from
                          its Lumora plugin, or from every tag read), one a
                          line: the tag kept (the one on most posts; on a tie
                          the one in Persian letters, then the oldest) and
                          those to merge into it, each with its id, name and
                          number of posts; with --format=json, a JSON array
                          of {"keep", "merge"}; changes nothing
      --merge             with --duplicates, merge every group: each post of
                          every type and status, trash included, that carries
                          a merged tag is read again and gets the kept tag in
                          its place, and a merged tag is deleted only when
                          nothing carries it; needs a user who may manage
                          tags (with --dry-run, only list, and name each tag
                          it could not prove empty)
  Every post carries the kept tag or its own at every moment: Ctrl+C or a
  failure loses nothing, and running again finishes the work. A post the
  site refuses to change, a tag left on something and why are named, and
  the exit status is then 3.

  -h, --help              show this help
  -V, --version           show the version
      --values=OPTION     list the words OPTION takes (format, letters,
                          for, post), one a line, for shell completion

Texts are UTF-8; lengths count UTF-16 code units, as everywhere in Lumora.

Exit status:
 0  done
 1  a check failed (the message is on standard error); in batch mode, at
    least one title failed
 2  a usage error: an unknown option, category, format or letters value, a
    separator of more than one character, a title of more than one line,
    malformed UTF-8, a batch file that cannot be read, or a keyword file
    that cannot be read or has a problem (its row and column are named);
    for publishing, no password, or plain http:// to another machine
 3  the WordPress site refused or could not be reached (wrong user or
    password, no such post, not a WordPress site, no connection, a time-out
    or a certificate, an answer that is not what WordPress gives): one
    line says what failed and what to do; with several posts, the last
    line names every post that was not done
 4  the output could not be written (a full disk, a closed standard
    output), or memory ran out
 130  publishing stopped by Ctrl+C (the last line names the posts not done)

Examples:
  Games and films, by English name:
    lumora-tags --title "My post" --category games,films

  Every category, each tag once, as a JSON array:
    lumora-tags --all --unique --format json -t "My post"

  Tags to paste into WordPress's tag box:
    lumora-tags --for=wordpress --all -t "My post"

  Ten hashtags for a post on Instagram, Telegram or X:
    lumora-tags --for=hashtags --max-tags=10 --all -t "My post"

  Every category's tags onto posts 12 and 13 of a site, by their own titles:
    LUMORA_WP_PASSWORD='abcd efgh ijkl mnop qrst uvwx' lumora-tags \
      --wordpress=https://example.com --user=editor --post=12,13 --all

  Ten software tags onto every published post that has none, first as a
  dry run:
    lumora-tags --wordpress=https://example.com --user=editor \
      --post=untagged --category=software --max-tags=10 --dry-run

  One result a line for a file of titles:
    lumora-tags --batch=titles.txt --category software > tags.txt

  The built-in list as a keyword file to edit in a spreadsheet, then the
  tags of its cooking category:
    lumora-tags --list --format=csv > keywords.csv
    lumora-tags --keywords=keywords.csv --category=cooking -t "My post"
)";

// Wider than a newline: vertical tab, form feed, carriage return, U+0085, U+2028 and U+2029 count
// too, so a title pasted from a word processor with U+2028 inside is seen as two lines.
bool HoldsLineBreak(std::u16string_view text) {
  return text.find_first_of(u"\n\v\f\r\u0085\u2028\u2029") != std::u16string_view::npos;
}

namespace {

// `where` goes into the message as it stands ("malformed UTF-8 in the title '...'"), so it has to
// read well after "in". Malformed bytes are refused, not replaced.
std::u16string Decode(std::string_view bytes, std::string_view where) {
  std::optional<std::u16string> text = DecodeUtf8(bytes);
  if (!text)
    throw UsageError{"malformed UTF-8 in " + std::string(where) + " '" + Shown(bytes) + "'"};
  return *std::move(text);
}

// Splits at commas and adds the row of each name. For "games,films" the first comma is at 5,
// giving "games"; the next search starts at 6 and finds none, and substr cuts the oversized length
// down to the rest, "films". An empty piece, as in "games,,films", is looked up like any other.
// The first unknown name throws, leaving the rows before it added.
void AddCategories(Options& options, std::string_view list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view name = list.substr(start, comma - start);
    const std::optional<int> row = options.catalogue->Find(Decode(name, "a category"));
    if (!row) throw UsageError{"unknown category '" + Shown(name) + "'"};
    options.rows.insert(*row);
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

}  // namespace

// The keyword file's list in place of the built-in one, then the categories
// named in it. A Windows-1256 file is said so: a user who saved it as
// something else would otherwise see wrong letters and not know why.
void ChooseCatalogue(Options& options, Output& err) {
  if (!options.keywordsFile.empty()) {
    const std::string shownName = "'" + Shown(options.keywordsFile) + "'";
    // The read is held to kLongestKeywordFile, so a huge file named by mistake does not fill
    // memory.
    KeywordFileRead read =
        ReadKeywordFile(ReadFileStart(options.keywordsFile, shownName, kLongestKeywordFile));
    // A file with a problem ends here, before the options are touched, so the catalogue in use and
    // the file's list are not mixed.
    if (!read.list) throw UsageError{shownName + ": " + ProblemText(read.problem)};
    if (read.list->encoding() == KeywordFileEncoding::Windows1256) {
      err.Write("lumora-tags: " + shownName + " read as Windows-1256\n");
    }
    // Stored first, then pointed at: `read` is gone at the end of this block, and the catalogue
    // lives inside the list. Whoever uses options.catalogue later depends on options.keywords
    // still holding that list.
    options.keywords = std::move(read.list);
    options.catalogue = &options.keywords->catalogue();
  }
  // Done after the switch above, so that a name means its row in the list actually in use. Names
  // are looked up even with --all: --all --category=nosuch is still refused.
  for (const std::string& list : options.categoryNames) AddCategories(options, list);
  if (options.all) {
    for (int index = 0; index < options.catalogue->size(); ++index) options.rows.insert(index);
  }
}

namespace {

// The options that take one of a set of words, and the words: one table
// for parsing and for --values, which the shell completion asks.
struct Word {
  // `value` is the enum's number as an int, so that one table can hold words of several enums;
  // Choice casts it back.
  std::string_view option, word;
  int value;
};
// The order of the rows is the order --values prints them in. The destinations take their names
// from kDestinations but are written out one by one, so a fifth there needs its own row here
// before --for accepts it. PostChoice::Listed has no word: it stands for posts given by id.
constexpr Word kWords[] = {
    {"format", "text", static_cast<int>(Format::Text)},
    {"format", "lines", static_cast<int>(Format::Lines)},
    {"format", "json", static_cast<int>(Format::Json)},
    {"format", "csv", static_cast<int>(Format::Csv)},
    {"letters", "builtin", static_cast<int>(Letters::BuiltIn)},
    {"letters", "persian", static_cast<int>(Letters::Persian)},
    {"for", kDestinations[0].name, static_cast<int>(kDestinations[0].destination)},
    {"for", kDestinations[1].name, static_cast<int>(kDestinations[1].destination)},
    {"for", kDestinations[2].name, static_cast<int>(kDestinations[2].destination)},
    {"for", kDestinations[3].name, static_cast<int>(kDestinations[3].destination)},
    {"post", "untagged", static_cast<int>(PostChoice::Untagged)},
    {"post", "all", static_cast<int>(PostChoice::All)},
};

// One of an option's words, or a usage error that names what it is.
template <typename Value>
Value Choice(std::string_view option, std::string_view what, std::string_view word) {
  // The match is exact, so "JSON" is no format. The cast gives a right value only when the caller
  // pairs the option with its own enum: Choice<Format>("letters", ...) would compile and return a
  // number with another meaning.
  for (const Word& each : kWords) {
    if (each.option == option && each.word == word) return static_cast<Value>(each.value);
  }
  throw UsageError{"unknown " + std::string(what) + " '" + Shown(word) + "'"};
}

// The word of an option's value.
std::string_view WordsOf(std::string_view option, int value) {
  for (const Word& each : kWords) {
    if (each.option == option && each.value == value) return each.word;
  }
  // Empty for a value without a word, which a caller building a message has to expect.
  return {};
}

}  // namespace

// The words an option takes, one a line; none for an option without words.
std::string WordsOf(std::string_view option) {
  // For "letters" the result is "builtin", a newline, "persian" and a newline; the last word ends
  // its line too.
  std::string words;
  for (const Word& each : kWords) {
    if (each.option == option) words.append(each.word).append("\n");
  }
  return words;
}

namespace {

// The options, once: getopt_long's table and its short letters.
constexpr char kShortOptions[] = ":t:s:c:ak:lb::f:um:hV";
// These numbers begin past the range of a byte, so none can be mistaken for a short option's
// letter in Apply or in Refusal.
constexpr int kLettersOption = 256;  // long forms only
constexpr int kForOption = 257;
constexpr int kWordPressOption = 258;
constexpr int kUserOption = 259;
constexpr int kPostOption = 260;
constexpr int kPasswordFileOption = 261;
constexpr int kReplaceOption = 262;
constexpr int kDryRunOption = 263;
constexpr int kValuesOption = 264;
constexpr int kMaxTagsOption = 265;
constexpr int kExistingOnlyOption = 266;
constexpr int kDuplicatesOption = 267;
constexpr int kMergeOption = 268;
// With a null flag, getopt_long returns the last field, which is what Apply switches on. A new row
// therefore needs a case in Apply, where an unknown number is silently passed over. Unambiguous
// beginnings are accepted too (--sep for --separator), so a new name can make a shortened form
// that worked ambiguous. The row of nulls ends the table.
const option kLongOptions[] = {
    {"title", required_argument, nullptr, 't'},
    {"separator", required_argument, nullptr, 's'},
    {"category", required_argument, nullptr, 'c'},
    {"all", no_argument, nullptr, 'a'},
    {"keywords", required_argument, nullptr, 'k'},
    {"list", no_argument, nullptr, 'l'},
    {"batch", optional_argument, nullptr, 'b'},
    {"format", required_argument, nullptr, 'f'},
    {"letters", required_argument, nullptr, kLettersOption},
    {"for", required_argument, nullptr, kForOption},
    {"wordpress", required_argument, nullptr, kWordPressOption},
    {"user", required_argument, nullptr, kUserOption},
    {"post", required_argument, nullptr, kPostOption},
    {"password-file", required_argument, nullptr, kPasswordFileOption},
    {"replace", no_argument, nullptr, kReplaceOption},
    {"dry-run", no_argument, nullptr, kDryRunOption},
    {"existing-only", no_argument, nullptr, kExistingOnlyOption},
    {"duplicates", no_argument, nullptr, kDuplicatesOption},
    {"merge", no_argument, nullptr, kMergeOption},
    {"unique", no_argument, nullptr, 'u'},
    {"max-chars", required_argument, nullptr, 'm'},
    {"max-tags", required_argument, nullptr, kMaxTagsOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"values", required_argument, nullptr, kValuesOption},
    {nullptr, 0, nullptr, 0},
};

// What getopt_long refused (':' a missing value, '?' anything else), in words;
// `last` is the argument it read last.
std::string Refusal(int refused, std::string_view last) {
  // getopt_long leaves in optopt the letter it refused, the number of a known long option used
  // wrongly, or 0 for an unknown long name. So "-x" gives "unknown option '-x'", "--title" as the
  // last argument gives "option '--title' needs an argument", and "--all=x" gives "option '--all'
  // takes no argument".
  const std::string shortForm = "-" + Shown(std::string(1, static_cast<char>(optopt)));
  // Cut before "=", so the message names the option without repeating its value: "--titel=My post"
  // is shown as '--titel'.
  const std::string typed =
      last.starts_with("--") ? Shown(last.substr(0, last.find('='))) : shortForm;
  // A long option given a value it does not take (glibc says '?', MinGW ':').
  const bool valueGiven = last.starts_with("--") && last.find('=') != std::string_view::npos;
  // The test against 0 keeps the table's closing row, whose number is 0, from matching: without it
  // "--bogus=1" would be called a known option that takes no argument.
  bool known = false;
  for (const option& each : kLongOptions) known |= optopt != 0 && each.val == optopt;
  // Must come before the missing-value case: where ':' is returned for a surplus value, the user
  // would otherwise be told to give an argument that was just given.
  if (valueGiven && (known || refused == ':')) return "option '" + typed + "' takes no argument";
  if (refused == ':') return "option '" + typed + "' needs an argument";
  return "unknown option '" + (optopt == 0 ? typed : shortForm) + "'";
}

// from_chars takes no leading space or plus sign, no minus for an unsigned number, and reports
// overflow as an error; comparing `end` refuses trailing text such as "12x". With `least` at 1,
// --max-tags=0 gives "--max-tags takes a whole number from 1"; with `least` at 0 the "from" part
// is left out.
std::size_t WholeNumber(std::string_view option, std::string_view value, std::size_t least) {
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || value.empty() ||
      number < least) {
    throw UsageError{std::string(option) + " takes a whole number" +
                     (least > 0 ? " from " + std::to_string(least) : std::string())};
  }
  return number;
}

// Called once for each option, in the order typed. A repeated option replaces its earlier value,
// except that categories and post ids add up. `value` is empty for an option without one and
// points into Parse's own copy of the arguments, gone when Parse returns, so what is kept in `o`
// must be a copy.
void Apply(Options& o, int option, std::string_view value) {
  switch (option) {
    case 't':
      o.title = Decode(value, "the title");
      // The title box holds one line.
      if (HoldsLineBreak(o.title)) throw UsageError{kOneLine};
      // Kept apart from the text, so that an empty --title= still counts as given when options are
      // checked against each other.
      o.titleGiven = true;
      break;
    case 's':
      // Counted after decoding: "،" is two bytes but one unit and passes, while an emoji outside
      // the 16-bit range is two units and is refused. An empty separator gets through here.
      o.separator = Decode(value, "the separator");
      // The separator box holds at most one character (one UTF-16 unit),
      // and no line break: one result a line, always.
      if (o.separator.size() > 1) throw UsageError{"the separator must be one character"};
      if (HoldsLineBreak(o.separator)) throw UsageError{"the separator must not be a line break"};
      o.separatorGiven = true;
      break;
    case 'c':
      // Not looked up yet, because a --keywords later on the line can still change the list.
      o.categoryNames.emplace_back(value);
      break;
    case 'a':
      o.all = true;
      break;
    case 'k':
      if (value.empty()) throw UsageError{"--keywords takes a file name"};
      o.keywordsFile = value;
      break;
    case 'l':
      // --list, --help, --version and --values share this one field, so the last of them wins. The
      // scan goes on regardless: --help followed by an unknown option is still a usage error.
      o.action = Action::List;
      break;
    case 'b':
      // The file name has to be joined to the option, as in --batch=titles.txt or -btitles.txt.
      // After a space it is an argument of its own, which Parse refuses.
      o.batch = true;
      o.batchFile = value;
      break;
    case 'f':
      // Remembers that the option was typed at all: --wordpress refuses even --format=text, which
      // equals the default, unless --duplicates is there.
      o.formatGiven = true;
      o.format = Choice<Format>("format", "format", value);
      break;
    case kLettersOption:
      o.letters = Choice<Letters>("letters", "letters", value);
      break;
    case kWordPressOption:
      o.publish = true;
      o.publishing.site = value;
      break;
    case kUserOption:
      // Basic authentication ends the user name at a colon; whatever follows
      // would be a password on the command line. Not quoted back.
      if (value.find(':') != std::string_view::npos) {
        throw UsageError{
            "--user takes the user's name alone, without ':' (the password comes "
            "from LUMORA_WP_PASSWORD or --password-file)"};
      }
      o.publishing.user = value;
      break;
    case kPostOption:
      // The words count only as the whole value: "all,12" falls through to the loop, where "all"
      // is refused as an id. A word in one --post and ids in another are both stored, and
      // CheckPublishing refuses the pair.
      if (value == "untagged" || value == "all") {
        o.publishing.choice = Choice<PostChoice>("post", "post", value);
        break;
      }
      // "12,13,12" leaves 12 and 13. An empty piece, as in "12,,13" or after a closing comma, is
      // refused; so is "-5", which from_chars reads as a number and the test for a positive one
      // stops.
      for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        const std::string_view id = value.substr(start, comma - start);
        long long post = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), post);
        if (error != std::errc() || end != id.data() + id.size() || id.empty() || post <= 0) {
          throw UsageError{"--post takes post ids, whole numbers, or untagged or all: '" +
                           Shown(id) + "'"};
        }
        // Each post once, in the order first given.
        if (std::find(o.publishing.posts.begin(), o.publishing.posts.end(), post) ==
            o.publishing.posts.end()) {
          o.publishing.posts.push_back(post);
        }
        // Leaves the loop only; the break after it leaves the switch.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      break;
    case kPasswordFileOption:
      o.passwordFile = value;
      break;
    case kReplaceOption:
      o.publishing.policy.replace = true;
      break;
    case kDryRunOption:
      o.publishing.policy.dryRun = true;
      break;
    case kExistingOnlyOption:
      o.publishing.policy.existingOnly = true;
      break;
    case kDuplicatesOption:
      o.publishing.duplicates = true;
      break;
    case kMergeOption:
      o.publishing.merge = true;
      break;
    case kForOption:
      // Lets CheckPublishing tell a --for the user typed from the default target, which it
      // replaces without complaint.
      o.targetGiven = true;
      o.target = Choice<Destination>("for", "target", value);
      break;
    case 'u':
      o.unique = true;
      break;
    case 'm':
      // Zero is a valid limit here, unlike for --max-tags, which starts at 1.
      o.maxChars = WholeNumber("--max-chars", value, 0);
      break;
    case kMaxTagsOption:
      o.maxTags = WholeNumber("--max-tags", value, 1);
      break;
    case 'h':
      o.action = Action::Help;
      break;
    case 'V':
      o.action = Action::Version;
      break;
    case kValuesOption:
      o.action = Action::Values;
      o.valuesOf = value;
      break;
  }
}

// An application password is 24 letters (29 with its spaces); a first line
// longer than this is no password.
constexpr std::size_t kLongestPassword = 1024;

// What publishing needs, checked before anything is sent.
// What --duplicates takes: the site, the user and how to write the groups.
void CheckDuplicates(const Options& options) {
  const PublishOptions& publishing = options.publishing;
  // True when an option that chooses posts, titles or tags was used. --duplicates works on the
  // tags the site already has, so such an option is refused rather than ignored. A new option that
  // shapes the tags belongs in this list too.
  const bool tagging = !publishing.posts.empty() || publishing.choice != PostChoice::Listed ||
                       options.titleGiven || options.all || !options.categoryNames.empty() ||
                       !options.keywordsFile.empty() || publishing.policy.replace ||
                       publishing.policy.existingOnly || options.maxTags || options.maxChars ||
                       options.unique || options.batch || options.targetGiven;
  if (tagging) {
    throw UsageError{
        "--duplicates goes with --wordpress, --user, --merge, --dry-run and --format "
        "alone"};
  }
  if (options.format != Format::Text && options.format != Format::Json) {
    throw UsageError{"--duplicates writes text or json"};
  }
}

// Run by Parse after the whole scan, and only with --wordpress. It first refuses combinations that
// make no sense, then fills in the target, the tag limit, the address and the password. The
// password comes last, so its file is not opened for a command line that is refused anyway.
void CheckPublishing(Options& options) {
  if (options.publishing.user.empty()) throw UsageError{"--wordpress needs --user=NAME"};
  if (options.publishing.duplicates) CheckDuplicates(options);
  // Listed is what remains when neither untagged nor all was given; together with an empty id list
  // it means that no post was named.
  const bool chosen = options.publishing.choice != PostChoice::Listed;
  if (options.publishing.posts.empty() && !chosen && !options.publishing.duplicates) {
    throw UsageError{
        "--wordpress needs --post=ID, --post=untagged or --post=all, or "
        "--duplicates"};
  }
  if (!options.publishing.posts.empty() && chosen) {
    throw UsageError{"--post takes ids, or untagged or all alone"};
  }
  if (options.batch || (options.formatGiven && !options.publishing.duplicates) ||
      options.maxChars) {
    throw UsageError{"--wordpress does not go with --batch, --format or --max-chars"};
  }
  // --for=wordpress is let through, since it asks for what happens anyway; another target typed by
  // the user is refused instead of being overridden in silence.
  if (options.target != Destination::WordPress && options.targetGiven) {
    throw UsageError{"--wordpress always writes tags for WordPress: leave out --for"};
  }
  options.target = Destination::WordPress;
  // The limit is handed on here and not in Apply, so that it reaches the policy wherever
  // --max-tags stands on the line.
  options.publishing.policy.maxTags = options.maxTags;
  // The result holds either an address or the reason for refusing it, and that reason becomes the
  // usage error as it is.
  SiteAddressRead read = SiteAddress(options.publishing.site);
  if (!read.address) throw UsageError{read.refusal};
  options.publishing.address = *std::move(read.address);
  // The file goes before the environment, and there is no falling back: if its first line is
  // empty, LUMORA_WP_PASSWORD is not tried and the check below refuses the run.
  if (!options.passwordFile.empty()) {
    options.publishing.password = ReadFirstLine(
        options.passwordFile, "'" + Shown(options.passwordFile) + "'", kLongestPassword);
  } else if (const char* password = std::getenv("LUMORA_WP_PASSWORD")) {
    options.publishing.password = password;
  }
  // Catches an unset variable, one set to nothing and an empty first line alike, before any
  // request could go out without a password.
  if (options.publishing.password.empty()) {
    throw UsageError{"no application password: set LUMORA_WP_PASSWORD or give --password-file"};
  }
}

}  // namespace

// getopt_long wants writable strings, the program's name first and a null pointer last, so the
// arguments are copied into `owned`. That vector must not grow once argv points into it. The
// scanner's state (optind, optarg, optopt) is global, so two calls cannot run at the same time.
Options Parse(const std::vector<std::string>& args) {
  std::vector<std::string> owned{"lumora-tags"};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(owned.size() + 1);
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(owned.size());

  Options options;
  optind = 0;  // a fresh scan each run (the tests run the tool many times)
  opterr = 0;  // the tool words its own usage errors
  for (;;) {
    const int option = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    // The colon that opens kShortOptions makes a missing value come back as ':' instead of '?',
    // which lets Refusal word the two differently.
    if (option == ':' || option == '?') throw UsageError{Refusal(option, argv[optind - 1])};
    // optarg is null for an option without a value, and a string_view must not be made from a null
    // pointer.
    Apply(options, option, optarg != nullptr ? optarg : "");
  }
  if (optind < argc) throw UsageError{"unexpected argument '" + Shown(owned[optind]) + "'"};
  if (options.batch && options.titleGiven) {
    throw UsageError{"--title and --batch do not go together"};
  }
  // Typing the very separator the target requires is accepted: --for=wordpress with
  // --separator="," passes, with ";" it does not. A target without a required separator takes what
  // the user gives.
  if (const auto required = RequiredSeparator(options.target);
      required && options.separatorGiven && options.separator != *required) {
    throw UsageError{"--for=" + std::string(WordsOf("for", static_cast<int>(options.target))) +
                     " writes its own separator: leave out --separator"};
  }
  // These options only fill in the publishing part, which is not used without --wordpress;
  // refusing them tells the user that they would have had no effect.
  if (options.publishing.policy.existingOnly && !options.publish) {
    throw UsageError{"--existing-only goes with --wordpress"};
  }
  if ((options.publishing.duplicates || options.publishing.merge) && !options.publish) {
    throw UsageError{"--duplicates and --merge go with --wordpress"};
  }
  // Asked for explicitly, since --merge changes the site: it does not bring --duplicates with it.
  if (options.publishing.merge && !options.publishing.duplicates) {
    throw UsageError{"--merge goes with --duplicates"};
  }
  if (options.publish) CheckPublishing(options);
  // Two rules in one test: with --list only text and csv pass, so json is refused; without it
  // everything but csv passes. The format is judged here and not in Apply because --list may come
  // after --format.
  const bool listFormat = options.format == Format::Text || options.format == Format::Csv;
  if (options.action == Action::List ? !listFormat : options.format == Format::Csv) {
    throw UsageError{"--list writes text or csv, and csv is for --list alone"};
  }
  // One tag a line would give a title many lines, and a result could no longer be matched to its
  // title by line number.
  if (options.batch && options.format == Format::Lines) {
    throw UsageError{"--batch writes one line per title: use --format text or json"};
  }
  // Parse leaves options.rows untouched, even when categories were named or --all was given:
  // ChooseCatalogue has to run before the rows are used.
  return options;
}

}  // namespace lumora::cli
