#include "cli/tool.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "cli/utf8.h"
#include "tags/catalogue.h"
#include "tags/generation.h"
#include "tags/tag_list.h"

namespace lumora::cli {
namespace {

constexpr char kUsage[] = R"(Usage: lumora-tags [OPTION]...
Writes the tag text for a post title from Lumora's keyword templates.

  -t, --title=TEXT        the post title
  -s, --separator=CHAR    the tag separator, one character (default ",")
  -c, --category=LIST     categories by index (0-20) or by name; repeat the
                          option or separate them with commas
  -a, --all               every category, as the window's All box
  -l, --list              list the categories with their index and tag count
  -b, --batch[=FILE]      read titles from FILE (default: standard input),
                          one per line; write one result per line
  -f, --format=FORMAT     text (as the window shows it), lines (one tag per
                          line) or json (an array of tags)
  -u, --unique            drop repeated tags, keeping the first of each
  -m, --max-chars=N       keep whole tags, in order, while the text fits in N
                          characters (UTF-16 code units); report the rest
  -h, --help              show this help
  -V, --version           show the version

Texts are UTF-8. Exit status: 0 done, 1 a check failed (the message is on
standard error), 2 a usage error.
)";

enum class Format { Text, Lines, Json };
enum class Action { Generate, List, Help, Version };

struct Options {
  Action action = Action::Generate;
  std::u16string title;
  bool titleGiven = false;
  std::u16string separator = u",";
  std::set<int> rows;
  Format format = Format::Text;
  bool unique = false;
  std::optional<std::size_t> maxChars;
  bool batch = false;
  std::string batchFile;  // empty: standard input
};

struct UsageError {
  std::string message;
};

std::u16string Decode(std::string_view bytes, std::string_view where) {
  std::optional<std::u16string> text = DecodeUtf8(bytes);
  if (!text) throw UsageError{"malformed UTF-8 in " + std::string(where)};
  return *std::move(text);
}

int CategoryIndex(std::string_view name) {
  const bool digits = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (digits && name.size() <= 2) {
    const int index = std::stoi(std::string(name));
    if (index < kCategoryCount) return index;
  }
  const std::u16string text = Decode(name, "a category");
  for (int index = 0; index < kCategoryCount; ++index) {
    if (DisplayText(index) == text) return index;
  }
  throw UsageError{"unknown category '" + std::string(name) + "'"};
}

void AddCategories(Options& options, std::string_view list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    options.rows.insert(CategoryIndex(list.substr(start, comma - start)));
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

enum class Argument { None, Required, Optional };

struct OptionSpec {
  const char* longName;
  char shortName;
  Argument argument;
  std::function<void(Options&, std::string_view)> apply;
};

const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table{
      {"title", 't', Argument::Required,
       [](Options& o, std::string_view value) {
         o.title = Decode(value, "the title");
         // The title box holds one line.
         if (o.title.find_first_of(u"\r\n") != std::u16string::npos) {
           throw UsageError{"the title must be one line"};
         }
         o.titleGiven = true;
       }},
      {"separator", 's', Argument::Required,
       [](Options& o, std::string_view value) {
         o.separator = Decode(value, "the separator");
         // The separator box holds at most one character (one UTF-16 unit).
         if (o.separator.size() > 1) throw UsageError{"the separator must be one character"};
       }},
      {"category", 'c', Argument::Required,
       [](Options& o, std::string_view value) { AddCategories(o, value); }},
      {"all", 'a', Argument::None,
       [](Options& o, std::string_view) {
         for (int index = 0; index < kCategoryCount; ++index) o.rows.insert(index);
       }},
      {"list", 'l', Argument::None, [](Options& o, std::string_view) { o.action = Action::List; }},
      {"batch", 'b', Argument::Optional,
       [](Options& o, std::string_view value) {
         o.batch = true;
         o.batchFile = value;
       }},
      {"format", 'f', Argument::Required,
       [](Options& o, std::string_view value) {
         if (value == "text") {
           o.format = Format::Text;
         } else if (value == "lines") {
           o.format = Format::Lines;
         } else if (value == "json") {
           o.format = Format::Json;
         } else {
           throw UsageError{"unknown format '" + std::string(value) + "'"};
         }
       }},
      {"unique", 'u', Argument::None, [](Options& o, std::string_view) { o.unique = true; }},
      {"max-chars", 'm', Argument::Required,
       [](Options& o, std::string_view value) {
         std::size_t limit = 0;
         const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
         if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
           throw UsageError{"--max-chars takes a whole number"};
         }
         o.maxChars = limit;
       }},
      {"help", 'h', Argument::None, [](Options& o, std::string_view) { o.action = Action::Help; }},
      {"version", 'V', Argument::None,
       [](Options& o, std::string_view) { o.action = Action::Version; }},
  };
  return table;
}

Options Parse(const std::vector<std::string>& args) {
  Options options;
  const auto& table = OptionTable();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto takeValue = [&](const OptionSpec& option, std::optional<std::string_view> attached,
                               const std::string& shown) {
      if (option.argument == Argument::None) {
        if (attached) throw UsageError{"option '" + shown + "' takes no argument"};
        option.apply(options, {});
      } else if (attached || option.argument == Argument::Optional) {
        option.apply(options, attached.value_or(""));
      } else if (i + 1 < args.size()) {
        option.apply(options, args[++i]);
      } else {
        throw UsageError{"option '" + shown + "' needs an argument"};
      }
    };
    if (arg.starts_with("--") && arg.size() > 2) {
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(2, equals - 2);
      const auto option = std::find_if(table.begin(), table.end(),
                                     [&](const OptionSpec& s) { return name == s.longName; });
      if (option == table.end()) throw UsageError{"unknown option '--" + name + "'"};
      std::optional<std::string_view> attached;
      if (equals != std::string::npos) attached = std::string_view(arg).substr(equals + 1);
      takeValue(*option, attached, "--" + name);
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      // A cluster of short options; one that takes a value ends it.
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const auto option = std::find_if(table.begin(), table.end(),
                                       [&](const OptionSpec& s) { return arg[k] == s.shortName; });
        if (option == table.end()) throw UsageError{"unknown option '-" + arg.substr(k, 1) + "'"};
        std::optional<std::string_view> attached;
        if (option->argument != Argument::None && k + 1 < arg.size()) {
          attached = std::string_view(arg).substr(k + 1);
        }
        takeValue(*option, attached, "-" + arg.substr(k, 1));
        if (option->argument != Argument::None) break;
      }
    } else {
      throw UsageError{"unexpected argument '" + arg + "'"};
    }
  }
  if (options.batch && options.titleGiven) {
    throw UsageError{"--title and --batch do not go together"};
  }
  if (options.batch && options.format == Format::Lines) {
    throw UsageError{"--batch writes one line per title: use --format text or json"};
  }
  return options;
}

// The window of the command line: its fields come from the options, and a
// message is kept for standard error.
class CommandLineWindow : public WindowOperations {
 public:
  CommandLineWindow(std::u16string title, std::u16string separator, const std::set<int>& rows)
      : title_(std::move(title)), separator_(std::move(separator)), rows_(rows) {}

  std::u16string TitleText() override { return title_; }
  std::u16string SeparatorText() override { return separator_; }
  int SelectedCount() override { return static_cast<int>(rows_.size()); }
  bool IsSelected(int categoryIndex) override { return rows_.contains(categoryIndex); }
  void SetOutputText(std::u16string_view text) override { output = text; }
  void ShowMessage(std::u16string_view text, MessageIcon) override { message = text; }
  void FocusTitle() override {}
  void FocusSeparator() override {}
  void FocusCategoryList() override {}

  std::u16string output;
  std::optional<std::u16string> message;

 private:
  std::u16string title_;
  std::u16string separator_;
  const std::set<int>& rows_;
};

struct Tag {
  int row;
  std::u16string_view keyword;
};

// The tags of the selected rows in the order the Add command writes them.
std::vector<Tag> SelectedTags(const std::set<int>& rows) {
  std::vector<Tag> tags;
  for (int row : rows) {
    if (const auto keywords = KeywordTemplate(row)) {
      for (std::u16string_view item : KeptItems(*keywords)) tags.push_back({row, item});
    }
  }
  return tags;
}

// The tag text of some of the tags, built as the Add command builds it: one
// block per category by the same builder, joined by the same rule.
std::u16string TagText(CommandLineWindow& window, const std::vector<Tag>& tags,
                       std::u16string_view separator) {
  std::u16string text;
  for (auto first = tags.begin(); first != tags.end();) {
    const auto last = std::find_if(first, tags.end(), [&](const Tag& t) { return t.row != first->row; });
    std::u16string keywords;
    for (auto tag = first; tag != last; ++tag) {
      if (tag != first) keywords += u'+';
      keywords += tag->keyword;
    }
    AppendBlock(text, AddNameToTag(window, keywords, kItemSeparator), separator);
    first = last;
  }
  return text;
}

std::string JsonString(std::u16string_view text) {
  std::string json = "\"";
  for (char c : EncodeUtf8(text)) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// One title through the Add command; what it writes goes to `out` without a
// final line break. Returns false when a check failed.
bool Generate(const Options& options, const std::u16string& title, std::ostream& out,
              std::ostream& err, const std::string& where) {
  CommandLineWindow window(title, options.separator, options.rows);
  RunGenerationCommand(window);
  if (window.message) {
    err << where << EncodeUtf8(*window.message) << '\n';
    return false;
  }
  std::vector<Tag> tags = SelectedTags(options.rows);
  if (options.unique) {
    std::set<std::u16string_view> seen;
    std::erase_if(tags, [&](const Tag& tag) { return !seen.insert(tag.keyword).second; });
  }
  std::u16string text = options.unique ? TagText(window, tags, options.separator) : window.output;
  if (options.maxChars && text.size() > *options.maxChars) {
    // Whole tags in order while the text fits: the text grows with every tag.
    std::size_t low = 0, high = tags.size();
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      const std::vector<Tag> kept(tags.begin(), tags.begin() + middle);
      if (TagText(window, kept, options.separator).size() <= *options.maxChars) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    err << where << "lumora-tags: " << tags.size() - low << " of " << tags.size()
        << " tags left out to fit in " << *options.maxChars << " characters\n";
    tags.resize(low);
    text = TagText(window, tags, options.separator);
  }
  switch (options.format) {
    case Format::Text:
      out << EncodeUtf8(text);
      break;
    case Format::Lines:
      for (std::size_t i = 0; i < tags.size(); ++i) {
        out << (i ? "\n" : "") << EncodeUtf8(tags[i].keyword) << ' ' << EncodeUtf8(title);
      }
      break;
    case Format::Json:
      out << '[';
      for (std::size_t i = 0; i < tags.size(); ++i) {
        out << (i ? "," : "") << JsonString(std::u16string(tags[i].keyword) + u" " + title);
      }
      out << ']';
      break;
  }
  return true;
}

int RunBatch(const Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::ifstream file;
  if (!options.batchFile.empty()) {
    file.open(options.batchFile, std::ios::binary);
    if (!file) throw UsageError{"cannot read '" + options.batchFile + "'"};
  }
  std::istream& source = options.batchFile.empty() ? in : file;
  const std::string bytes{std::istreambuf_iterator<char>(source), {}};
  const std::u16string input = Decode(bytes, "the titles");
  int status = kExitOk;
  std::size_t start = 0, line = 1;
  while (start < input.size()) {
    std::size_t end = input.find(u'\n', start);
    if (end == std::u16string::npos) end = input.size();
    std::u16string title = input.substr(start, end - start);
    if (title.ends_with(u'\r')) title.pop_back();
    if (!Generate(options, title, out, err, "line " + std::to_string(line) + ": ")) {
      status = kExitCheckFailed;
    }
    out << '\n';
    start = end + 1;
    ++line;
  }
  return status;
}

void List(std::ostream& out) {
  for (int index = 0; index < kCategoryCount; ++index) {
    const auto keywords = KeywordTemplate(index);
    out << index << '\t' << (keywords ? KeptItems(*keywords).size() : 0) << '\t'
        << EncodeUtf8(DisplayText(index)) << '\n';
  }
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err) {
  try {
    const Options options = Parse(args);
    switch (options.action) {
      case Action::Help:
        out << kUsage;
        return kExitOk;
      case Action::Version:
        out << "lumora-tags 1.00\n";
        return kExitOk;
      case Action::List:
        List(out);
        return kExitOk;
      case Action::Generate:
        break;
    }
    if (options.batch) return RunBatch(options, in, out, err);
    const bool done = Generate(options, options.title, out, err, "");
    if (done) out << '\n';
    return done ? kExitOk : kExitCheckFailed;
  } catch (const UsageError& error) {
    err << "lumora-tags: " << error.message << "\nTry 'lumora-tags --help' for more.\n";
    return kExitUsage;
  }
}

}  // namespace lumora::cli
