// lumora-tags' options: the usage text, the options as read from the
// command line and checked before anything is done, and the words options
// take, in one table each.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/publish.h"
#include "cli/streams.h"
#include "core/catalogue.h"
#include "core/keyword_file.h"
#include "core/pipeline.h"

namespace lumora::cli {

// The usage text, which is also the manual page.
extern const char kUsage[];

enum class Format { Text, Lines, Json, Csv };
enum class Letters { BuiltIn, Persian };
enum class Action { Generate, List, Help, Version, Values };

struct Options {
  Action action = Action::Generate;
  std::u16string title;
  bool titleGiven = false;
  std::u16string separator = u",";
  std::set<int> rows;
  std::vector<std::string> categoryNames;  // as typed, found once the list is known
  bool all = false;
  std::string keywordsFile;  // empty: the built-in list
  std::unique_ptr<const KeywordList> keywords;
  const Catalogue* catalogue = &Catalogue::BuiltIn();
  Format format = Format::Text;
  Letters letters = Letters::BuiltIn;
  Destination target = Destination::Plain;
  bool targetGiven = false;
  bool separatorGiven = false;
  bool unique = false;
  std::optional<std::size_t> maxChars;
  std::optional<std::size_t> maxTags;
  bool batch = false;
  std::string batchFile;  // empty: standard input
  bool publish = false;
  PublishOptions publishing;
  std::string passwordFile;
  bool formatGiven = false;
  std::string valuesOf;  // --values=OPTION
};

struct UsageError {
  std::string message;
};

// Line breaks a one-line box cannot hold: LF, VT, FF, CR, NEL, LS and PS.
bool HoldsLineBreak(std::u16string_view text);
inline constexpr char kOneLine[] = "the title must be one line";

// The options of one run, checked; throws UsageError.
Options Parse(const std::vector<std::string>& args);

// The keyword file's list in place of the built-in one, then the categories
// named in it; throws UsageError.
void ChooseCatalogue(Options& options, Output& err);

// The words an option takes, one a line; none for an option without words.
std::string WordsOf(std::string_view option);

}  // namespace lumora::cli
