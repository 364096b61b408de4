// A keyword list of the user's own, as a spreadsheet keeps it: a table with
// a header row naming its columns (category, keyword, and optionally
// english; in Persian too), then one keyword a row. Read into a catalogue
// that the pipeline takes like the built-in one, and written back in the
// same form.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/texts.h"

namespace lumora {

// The limits of a keyword list. The biggest lists people keep are a few
// thousand rows; past these a file is something else (a wrong file, an
// export of a whole database), and the page keeps the file in the browser's
// local storage, which holds about 5 MB.
inline constexpr std::size_t kLongestKeywordFile = 4u << 20;  // bytes
inline constexpr std::size_t kMostKeywordCategories = 1000;
inline constexpr std::size_t kMostKeywords = 100'000;
// Columns a row may have: the list's three and any a spreadsheet keeps
// beside them.
inline constexpr std::size_t kMostColumns = 256;
// The page's and the panel's lists show a row of about this many characters
// on one line; the longest built-in name has 16.
inline constexpr std::size_t kLongestCategoryName = 50;

enum class KeywordFileEncoding { Utf8, Utf16, Windows1256 };

// What is wrong with a file, and where: its row (the header is row 1) and
// column (1 the first), 0 where there is none.
struct KeywordFileProblem {
  std::size_t row = 0, column = 0;
  KeywordFault fault = KeywordFault::kNone;
  std::size_t number = 0, second = 0;  // a line, a limit, a size
  std::u16string text, other;          // the cells it is about
  explicit operator bool() const { return fault != KeywordFault::kNone; }
};

// "row 3, column 2: " and the sentence, or the sentence alone: in English
// (UTF-8), and in Persian with Persian digits.
std::string ProblemText(const KeywordFileProblem& problem);
std::u16string PersianProblemText(const KeywordFileProblem& problem);

// The encoding's name as people know it: "UTF-8", "UTF-16", "Windows-1256".
std::u16string_view EncodingName(KeywordFileEncoding encoding);

// A catalogue read from a keyword file, which keeps its texts.
class KeywordList {
 public:
  const Catalogue& catalogue() const { return catalogue_; }
  KeywordFileEncoding encoding() const { return encoding_; }

 private:
  friend struct KeywordFileReader;
  KeywordList() = default;
  std::u16string text_;                        // the file's text, which most cells are views of
  std::u16string unquoted_;                    // quoted cells with quotes inside, unquoted
  std::string english_;                        // every English name
  std::vector<std::u16string_view> keywords_;  // by category, each in file order
  std::vector<CatalogueRow> rows_;
  Catalogue catalogue_{std::span<const CatalogueRow>()};
  KeywordFileEncoding encoding_ = KeywordFileEncoding::Utf8;
};

struct KeywordFileRead {
  std::unique_ptr<const KeywordList> list;  // none when the file has a problem
  KeywordFileProblem problem;
};

// Reads a keyword file's bytes: UTF-8 with or without its byte order mark,
// UTF-16 with its mark, or else Windows-1256; separated by ",", ";" or tab,
// whichever the header row uses; quoted as RFC 4180 has it.
KeywordFileRead ReadKeywordFile(std::string_view bytes);

// The catalogue as a keyword file: UTF-8 with its byte order mark (which
// spreadsheets on Windows need to read it as UTF-8), comma-separated, CRLF
// line ends, every keyword that gives a tag in order, a heading row as a
// category with an empty keyword.
std::string KeywordFileText(const Catalogue& catalogue);

}  // namespace lumora
