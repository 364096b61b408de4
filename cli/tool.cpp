#include "cli/tool.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "cli/utf8.h"
#include "tags/catalogue.h"
#include "tags/generation.h"
#include "tags/letters.h"
#include "tags/tag_list.h"

namespace lumora::cli {
namespace {

constexpr char kUsage[] = R"(Usage: lumora-tags [OPTION]...
Writes the tag text for a post title from Lumora's keyword templates.

  -t, --title=TEXT        the post title
  -s, --separator=CHAR    the tag separator, one character (default ",")
  -c, --category=LIST     categories by index (0-20), English name (see
                          --list) or Persian name; repeat the option or
                          separate them with commas
  -a, --all               every category, as the window's All box
  -l, --list              list the categories: index, tag count, English
                          name and Persian name
  -b, --batch[=FILE]      read titles from FILE (default: standard input),
                          one per line; write one result per line
  -f, --format=FORMAT     text (as the window shows it), lines (one tag per
                          line) or json (an array of tags)
  -u, --unique            drop repeated tags, keeping the first of each
  -m, --max-chars=N       keep whole tags, in order, while the text fits in N
                          characters (UTF-16 code units); report the rest
      --letters=LETTERS   builtin (as the window writes them, the default) or
                          persian (FARSI YEH and KEHEH, as Persian keyboards
                          type them)
  -h, --help              show this help
  -V, --version           show the version

Texts are UTF-8. Exit status: 0 done, 1 a check failed (the message is on
standard error), 2 a usage error.
)";

enum class Format { Text, Lines, Json };
enum class Letters { BuiltIn, Persian };
enum class Action { Generate, List, Help, Version };

struct Options {
  Action action = Action::Generate;
  std::u16string title;
  bool titleGiven = false;
  std::u16string separator = u",";
  std::set<int> rows;
  Format format = Format::Text;
  Letters letters = Letters::BuiltIn;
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

void AddCategories(Options& options, std::string_view list) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view name = list.substr(start, comma - start);
    const std::optional<int> row = FindCategory(Decode(name, "a category"));
    if (!row) throw UsageError{"unknown category '" + std::string(name) + "'"};
    options.rows.insert(*row);
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// One of a fixed set of words, or a usage error that names the option.
template <typename Value>
Value Choice(std::string_view option, std::string_view word,
             std::initializer_list<std::pair<std::string_view, Value>> choices) {
  for (const auto& [name, value] : choices) {
    if (word == name) return value;
  }
  throw UsageError{"unknown " + std::string(option) + " '" + std::string(word) + "'"};
}

enum class Argument { None, Required, Optional };

struct OptionSpec {
  const char* longName;
  char shortName;  // '\0': long form only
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
         o.format = Choice<Format>(
             "format", value,
             {{"text", Format::Text}, {"lines", Format::Lines}, {"json", Format::Json}});
       }},
      {"letters", '\0', Argument::Required,
       [](Options& o, std::string_view value) {
         o.letters = Choice<Letters>(
             "letters", value, {{"builtin", Letters::BuiltIn}, {"persian", Letters::Persian}});
       }},
      {"unique", 'u', Argument::None, [](Options& o, std::string_view) { o.unique = true; }},
      {"max-chars", 'm', Argument::Required,
       [](Options& o, std::string_view value) {
         std::size_t limit = 0;
         const auto [end, error] =
             std::from_chars(value.data(), value.data() + value.size(), limit);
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
        const auto option = std::find_if(table.begin(), table.end(), [&](const OptionSpec& s) {
          return s.shortName != '\0' && arg[k] == s.shortName;
        });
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

// The window of the command line: its fields come from the options (held by
// reference: the window lives for one run of the command), and a message is
// kept for standard error.
class CommandLineWindow : public WindowOperations {
 public:
  CommandLineWindow(const std::u16string& title, const std::u16string& separator,
                    const std::set<int>& rows)
      : title_(title), separator_(separator), rows_(rows) {}

  std::u16string TitleText() override { return title_; }
  std::u16string SeparatorText() override { return separator_; }
  int SelectedCount() override { return static_cast<int>(rows_.size()); }
  bool IsSelected(int categoryIndex) override { return rows_.contains(categoryIndex); }
  // Only the checks run here; the tool writes the tag text itself.
  void SetOutputText(std::u16string_view) override {}
  void ShowMessage(std::u16string_view text, MessageIcon) override { message = text; }
  void FocusTitle() override {}
  void FocusSeparator() override {}
  void FocusCategoryList() override {}

  std::optional<std::u16string> message;

 private:
  const std::u16string& title_;
  const std::u16string& separator_;
  const std::set<int>& rows_;
};

// Runs titles through the Add command's checks and tag text and writes each
// result in the chosen format. What does not depend on the title (the tags
// of the chosen rows) is worked out once.
class Generator {
 public:
  explicit Generator(const Options& options) : options_(options) {
    // Only the rows are asked here.
    CommandLineWindow window(options.title, options.separator, options.rows);
    tags_ = SelectedTags(window);
    if (options.unique) {
      // Equal keywords make equal tags; compared as they will be written.
      std::set<std::u16string> seen;
      std::erase_if(tags_,
                    [&](const Tag& tag) { return !seen.insert(Written(tag.keyword)).second; });
    }
  }

  // Appends one title's result to `out`, without a final line break, or its
  // message to `err`. Returns false when a check failed.
  bool Run(const std::u16string& title, std::string& out, std::string& err,
           std::string_view where) {
    CommandLineWindow window(title, options_.separator, options_.rows);
    if (!CheckInputs(window)) {
      err.append(where);
      AppendUtf8(err, *window.message);
      err += '\n';
      return false;
    }
    std::span<const Tag> tags = tags_;
    if (options_.maxChars) {
      const std::size_t kept = FittingTags(title);
      if (kept < tags.size()) {
        err.append(where).append("lumora-tags: " + std::to_string(tags.size() - kept) + " of " +
                                 std::to_string(tags.size()) + " tags left out to fit in " +
                                 std::to_string(*options_.maxChars) + " characters\n");
        tags = tags.first(kept);
      }
    }
    if (options_.format == Format::Text) {
      std::u16string text = TagText(tags, title, options_.separator);
      if (options_.letters == Letters::Persian) UsePersianLetters(text);
      AppendUtf8(out, text);
      return true;
    }
    if (options_.format == Format::Json) out += '[';
    for (std::size_t i = 0; i < tags.size(); ++i) {
      tag_.clear();
      AppendTag(tag_, tags[i].keyword, title, u"");  // a tag without its separator
      if (options_.letters == Letters::Persian) UsePersianLetters(tag_);
      if (options_.format == Format::Json) {
        if (i) out += ',';
        AppendJsonString(out, tag_);
      } else {
        if (i) out += '\n';
        AppendUtf8(out, tag_);
      }
    }
    if (options_.format == Format::Json) out += ']';
    return true;
  }

 private:
  std::u16string Written(std::u16string_view text) const {
    std::u16string written(text);
    if (options_.letters == Letters::Persian) UsePersianLetters(written);
    return written;
  }

  // How many tags, in order, make a text that fits: it grows with every tag.
  std::size_t FittingTags(const std::u16string& title) const {
    std::size_t low = 0, high = tags_.size();
    while (low < high) {
      const std::size_t middle = (low + high + 1) / 2;
      const std::span<const Tag> kept = std::span<const Tag>(tags_).first(middle);
      if (TagText(kept, title, options_.separator).size() <= *options_.maxChars) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low;
  }

  const Options& options_;
  std::vector<Tag> tags_;
  std::u16string tag_;
};

void Flush(std::string& bytes, Output& stream) {
  if (bytes.empty()) return;
  stream.Write(bytes);
  bytes.clear();
}

// One result per line of titles, read and written a line at a time so that
// memory stays flat however many titles come.
int RunBatch(const Options& options, Input& in, Output& out, Output& err) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      options.batchFile.empty() ? nullptr : OpenForReading(options.batchFile), std::fclose);
  if (!options.batchFile.empty() && !file) {
    throw UsageError{"cannot read '" + options.batchFile + "'"};
  }
  FileInput fileInput(file.get());
  Input* const source = file ? static_cast<Input*>(&fileInput) : &in;
  Generator generator(options);
  int status = kExitOk;
  std::string line, written, messages;
  for (std::size_t number = 1; source->ReadLine(line); ++number) {
    if (line.ends_with('\r')) line.pop_back();
    const std::string where = "line " + std::to_string(number);
    const std::optional<std::u16string> title = DecodeUtf8(line);
    if (!title) {
      // The lines before it have their results; the rest is not read.
      Flush(written, out);
      throw UsageError{"malformed UTF-8 in " + where};
    }
    if (!generator.Run(*title, written, messages, where + ": ")) status = kExitCheckFailed;
    written += '\n';
    if (written.size() >= (1 << 16)) Flush(written, out);
    Flush(messages, err);
  }
  Flush(written, out);
  return status;
}

void List(Output& out) {
  std::string list;
  for (int index = 0; index < kCategoryCount; ++index) {
    const auto keywords = KeywordTemplate(index);
    list += std::to_string(index) + '\t' +
            std::to_string(keywords ? KeptItems(*keywords).size() : 0) + '\t' +
            std::string(EnglishName(index)) + '\t';
    AppendUtf8(list, DisplayText(index));
    list += '\n';
  }
  out.Write(list);
}

}  // namespace

int RunTool(const std::vector<std::string>& args, Input& in, Output& out, Output& err) {
  try {
    const Options options = Parse(args);
    switch (options.action) {
      case Action::Help:
        out.Write(kUsage);
        return kExitOk;
      case Action::Version:
        out.Write("lumora-tags 1.00\n");
        return kExitOk;
      case Action::List:
        List(out);
        return kExitOk;
      case Action::Generate:
        break;
    }
    if (options.batch) return RunBatch(options, in, out, err);
    std::string written, messages;
    const bool done = Generator(options).Run(options.title, written, messages, "");
    if (done) written += '\n';
    Flush(written, out);
    Flush(messages, err);
    return done ? kExitOk : kExitCheckFailed;
  } catch (const UsageError& error) {
    err.Write("lumora-tags: " + error.message + "\nTry 'lumora-tags --help' for more.\n");
    return kExitUsage;
  }
}

}  // namespace lumora::cli
