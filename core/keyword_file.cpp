#include "core/keyword_file.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "core/texts.h"
#include "core/utf8.h"

namespace lumora {
namespace {

// Windows-1256 from 0x80 on; below, ASCII.
constexpr std::array<char16_t, 128> kWindows1256{
    0x20AC, 0x067E, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0679, 0x2039,
    0x0152, 0x0686, 0x0698, 0x0688, 0x06AF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x06A9, 0x2122, 0x0691, 0x203A, 0x0153, 0x200C, 0x200D, 0x06BA, 0x00A0, 0x060C, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x06BE, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x061B, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x061F, 0x06C1, 0x0621, 0x0622, 0x0623, 0x0624, 0x0625, 0x0626, 0x0627,
    0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F, 0x0630, 0x0631, 0x0632, 0x0633,
    0x0634, 0x0635, 0x0636, 0x00D7, 0x0637, 0x0638, 0x0639, 0x063A, 0x0640, 0x0641, 0x0642, 0x0643,
    0x00E0, 0x0644, 0x00E2, 0x0645, 0x0646, 0x0647, 0x0648, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x0649, 0x064A, 0x00EE, 0x00EF, 0x064B, 0x064C, 0x064D, 0x064E, 0x00F4, 0x064F, 0x0650, 0x00F7,
    0x0651, 0x00F9, 0x0652, 0x00FB, 0x00FC, 0x200E, 0x200F, 0x06D2};

bool IsLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

// A cell a spreadsheet would take for a formula once any "'" before it is
// taken off: the file writes it behind one more "'", which a spreadsheet
// shows as text and the reader takes off again.
bool LooksLikeFormula(std::u16string_view cell) {
  const std::size_t start = cell.find_first_not_of(u'\'');
  return start != std::u16string_view::npos &&
         std::u16string_view(u"=+-@").find(cell[start]) != std::u16string_view::npos;
}

// Control characters and line breaks, which a keyword or a name cannot hold;
// the bidirectional embeddings, overrides and isolates too, which would
// show a tag or a name as other text than it holds.
bool IsControl(char16_t unit) {
  return unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit < 0xA0) || unit == 0x2028 ||
         unit == 0x2029 || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

// The line of a byte: one more than the line ends before it.
std::size_t LineAt(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    line += text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'));
  }
  return line;
}

struct Decoded {
  std::u16string text;
  KeywordFileEncoding encoding = KeywordFileEncoding::Utf8;
};

std::optional<Decoded> Decode(std::string_view bytes, KeywordFileProblem& problem) {
  Decoded decoded;
  const auto starts = [&](std::string_view mark) { return bytes.starts_with(mark); };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const bool little = starts("\xFF\xFE");
    bytes.remove_prefix(2);
    if (bytes.size() % 2 != 0) {
      problem.fault = KeywordFault::kOddUtf16;
      return std::nullopt;
    }
    decoded.encoding = KeywordFileEncoding::Utf16;
    decoded.text.resize(bytes.size() / 2);
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
      const auto first = static_cast<unsigned char>(bytes[2 * i]);
      const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
      decoded.text[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    for (std::size_t i = 0; i < decoded.text.size(); ++i) {
      const char16_t unit = decoded.text[i];
      const bool high = unit >= 0xD800 && unit <= 0xDBFF;
      const bool pairs = high && i + 1 < decoded.text.size() && decoded.text[i + 1] >= 0xDC00 &&
                         decoded.text[i + 1] <= 0xDFFF;
      if (pairs) {
        ++i;
      } else if (unit >= 0xD800 && unit <= 0xDFFF) {
        problem.fault = KeywordFault::kBrokenUtf16;
        return std::nullopt;
      }
    }
    return decoded;
  }
  const bool marked = starts("\xEF\xBB\xBF");
  if (marked) bytes.remove_prefix(3);
  if (auto text = DecodeUtf8(bytes)) {
    decoded.text = *std::move(text);
    return decoded;
  }
  if (marked) {
    std::size_t at = 0;
    for (char32_t point = 0; at < bytes.size();) {
      const std::size_t length = Utf8Sequence(bytes, at, point);
      if (length == 0) break;
      at += length;
    }
    problem.fault = KeywordFault::kMalformedMarkedUtf8;
    problem.number = LineAt(bytes, at);
    return std::nullopt;
  }
  // Unmarked and not UTF-8: UTF-8 with a damaged byte when its well-formed
  // multi-byte characters outnumber the bytes that are not (read as
  // Windows-1256, it would turn every letter into two wrong ones). Windows-
  // 1256 Persian text holds some such characters by chance ("سگ" is D3 90),
  // but far fewer than bytes that are not UTF-8.
  std::size_t characters = 0, damaged = 0, firstDamaged = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t point = 0;
    const std::size_t length = Utf8Sequence(bytes, at, point);
    if (length == 0 && damaged++ == 0) firstDamaged = at;
    characters += length > 1;
    at += std::max<std::size_t>(length, 1);
  }
  if (characters > damaged) {
    problem.fault = KeywordFault::kMalformedUtf8;
    problem.number = LineAt(bytes, firstDamaged);
    return std::nullopt;
  }
  // Not UTF-8 and unmarked: what a spreadsheet's plain CSV is on a Persian
  // Windows. Every byte is a character there, so only control bytes tell
  // that the file is something else.
  decoded.encoding = KeywordFileEncoding::Windows1256;
  decoded.text.resize(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) {
      problem.fault = KeywordFault::kControlByte;
      problem.number = LineAt(bytes, i);
      return std::nullopt;
    }
    decoded.text[i] = byte < 0x80 ? byte : kWindows1256[byte - 0x80];
  }
  return decoded;
}

// A cell of a record: a view of the decoded text, or of its own text when it
// was quoted with doubled quotes inside.
struct Cell {
  std::size_t offset, length;
  bool own;  // in the reader's unquoted text
};

char16_t AsciiLower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

// A column's name as its header cell may write it: letter case, spaces and
// zero-width non-joiners aside, either yeh and either kaf.
std::u16string ColumnName(std::u16string_view cell) {
  std::u16string name;
  for (const char16_t unit : FoldedName(cell)) {
    if (unit != u' ') name.push_back(AsciiLower(unit));
  }
  return name;
}

enum Column { kCategory, kKeyword, kEnglish, kColumns };

// "%title%" and the like: a placeholder of another tool.
bool HoldsPercentWord(std::u16string_view text) {
  for (std::size_t start = text.find(u'%'); start != std::u16string_view::npos;) {
    std::size_t end = start + 1;
    while (end < text.size() && ((text[end] >= u'a' && text[end] <= u'z') ||
                                 (text[end] >= u'A' && text[end] <= u'Z') || text[end] == u'_')) {
      ++end;
    }
    if (end > start + 1 && end < text.size() && text[end] == u'%') return true;
    start = end < text.size() && text[end] == u'%' ? end : text.find(u'%', end);
  }
  return false;
}

bool IsPrintableAscii(std::u16string_view text) {
  for (const char16_t unit : text) {
    if (unit < 0x20 || unit > 0x7E) return false;
  }
  return true;
}

// Names to their index, found in a few comparisons however the names are
// chosen: a file cannot make them collide, as it could in a hash table.
class NameTable {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t Find(std::u16string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? kNone : found->second;
  }
  void Add(std::u16string_view name, std::size_t index) { names_.emplace(name, index); }

 private:
  std::map<std::u16string_view, std::size_t> names_;
};

}  // namespace

namespace {

// The problem's place and its sentence.
std::u16string ProblemWords(const KeywordFileProblem& problem, bool persian) {
  std::u16string text;
  const auto number = [persian](std::size_t n) {
    return Worded(u"%n", std::span<const std::size_t>(&n, 1), {}, persian);
  };
  if (problem.row > 0)
    text.append(persian ? kPersianRowWord : kRowWord).append(number(problem.row));
  if (problem.column > 0) {
    text.append(persian ? kPersianColumnWords : kColumnWords).append(number(problem.column));
  }
  if (!text.empty()) text += u": ";
  const FaultWording wording = KeywordFaultWording(problem.fault);
  const std::size_t numbers[] = {problem.number, problem.second};
  const std::u16string texts[] = {problem.text, problem.other};
  return text + Worded(persian ? wording.persian : wording.english, numbers, texts, persian);
}

}  // namespace

std::string ProblemText(const KeywordFileProblem& problem) {
  return EncodeUtf8(ProblemWords(problem, false));
}

std::u16string PersianProblemText(const KeywordFileProblem& problem) {
  return ProblemWords(problem, true);
}

std::u16string_view EncodingName(KeywordFileEncoding encoding) {
  switch (encoding) {
    case KeywordFileEncoding::Utf16:
      return u"UTF-16";
    case KeywordFileEncoding::Windows1256:
      return u"Windows-1256";
    case KeywordFileEncoding::Utf8:
      break;
  }
  return u"UTF-8";
}

struct KeywordFileReader {
  std::unique_ptr<KeywordList> list{new KeywordList};
  std::u16string& unquoted = list->unquoted_;
  char16_t separator = u',';
  std::size_t at = 0, row = 0;
  KeywordFileProblem problem;

  struct Category {
    std::vector<Cell> keywords;
    Cell name;
    std::u16string folded;   // the name as -c matches it
    std::u16string english;  // as first written
    std::u16string lowerEnglish;
  };
  // Room for every category at once: the tables below hold views of their
  // texts, which must not move. One kind of table, for a smaller module.
  std::vector<Category> categories;
  // Names as written, for rows that repeat one (most rows): views of the
  // file's text, which does not move.
  NameTable byName;
  NameTable byFoldedName, byEnglish;  // lower-case
  std::size_t keywordCount = 0;

  std::u16string_view View(const Cell& cell) const {
    const std::u16string& text = cell.own ? list->unquoted_ : list->text_;
    return std::u16string_view(text).substr(cell.offset, cell.length);
  }

  bool Fail(std::size_t column, KeywordFault fault, std::size_t number = 0,
            std::u16string_view text = {}, std::u16string_view other = {}) {
    problem = {row, column, fault, number, 0, std::u16string(text), std::u16string(other)};
    return false;
  }

  void Start(Decoded decoded) {
    list->text_ = std::move(decoded.text);
    list->encoding_ = decoded.encoding;
    ChooseSeparator();
  }

  // The header row's separator: the one of ",", ";" and tab it holds most of.
  void ChooseSeparator() {
    const std::u16string& text = list->text_;
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (std::size_t i = 0; i < text.size() && (quoted || !IsLineEnd(text[i])); ++i) {
      if (text[i] == u'"') quoted = !quoted;
      if (!quoted) {
        counts[0] += text[i] == u',';
        counts[1] += text[i] == u';';
        counts[2] += text[i] == u'\t';
      }
    }
    constexpr std::array<char16_t, 3> kSeparators{u',', u';', u'\t'};
    std::size_t best = 0;
    for (std::size_t k = 1; k < counts.size(); ++k) {
      if (counts[k] > counts[best]) best = k;
    }
    separator = kSeparators[best];
  }

  // The next record's cells; false at the end of the text or on a problem.
  bool NextRecord(std::vector<Cell>& cells) {
    const std::u16string& text = list->text_;
    cells.clear();
    if (at >= text.size()) return false;
    ++row;
    for (;;) {
      Cell cell{at, 0, false};
      if (at < text.size() && text[at] == u'"') {
        const std::size_t start = ++at;
        bool doubled = false;
        for (;; ++at) {
          if (at >= text.size()) return Fail(cells.size() + 1, KeywordFault::kQuotedCellNeverEnds);
          if (text[at] == u'"') {
            if (at + 1 < text.size() && text[at + 1] == u'"') {
              doubled = true;
              ++at;
              continue;
            }
            break;
          }
        }
        cell = {start, at - start, false};
        ++at;  // the closing quote
        if (doubled) {
          cell = {unquoted.size(), 0, true};
          for (std::size_t i = start; i < at - 1; ++i) {
            unquoted.push_back(text[i]);
            if (text[i] == u'"') ++i;
          }
          cell.length = unquoted.size() - cell.offset;
        }
        if (at < text.size() && text[at] != separator && !IsLineEnd(text[at])) {
          return Fail(cells.size() + 1, KeywordFault::kTextAfterQuote);
        }
      } else {
        while (at < text.size() && text[at] != separator && !IsLineEnd(text[at])) ++at;
        cell.length = at - cell.offset;
      }
      if (const std::u16string_view view = View(cell);
          !view.empty() && view.front() == u'\'' && LooksLikeFormula(view)) {
        ++cell.offset;
        --cell.length;
      }
      cells.push_back(cell);
      if (cells.size() > kMostColumns) {
        return Fail(cells.size(), KeywordFault::kTooManyColumns, kMostColumns);
      }
      if (at < text.size() && text[at] == separator) {
        ++at;
        continue;
      }
      if (at < text.size() && text[at] == u'\r') {
        ++at;
        if (at < text.size() && text[at] == u'\n') ++at;
      } else if (at < text.size()) {
        ++at;  // "\n"
      }
      return true;
    }
  }

  bool ReadHeader(std::array<std::size_t, kColumns>& columns) {
    std::vector<Cell> cells;
    if (!NextRecord(cells)) return problem ? false : Fail(0, KeywordFault::kEmpty);
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    columns.fill(kNone);
    const std::array<std::array<std::u16string_view, 2>, kColumns> shown{{
        {u"category", kCategoryColumnText},
        {u"keyword", kKeywordColumnText},
        {u"english", kEnglishColumnText},
    }};
    const std::array<std::array<std::u16string, 2>, kColumns> names{{
        {u"category", ColumnName(kCategoryColumnText)},
        {u"keyword", ColumnName(kKeywordColumnText)},
        {u"english", ColumnName(kEnglishColumnText)},
    }};
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::u16string name = ColumnName(View(cells[c]));
      for (std::size_t k = 0; k < kColumns; ++k) {
        if (name != names[k][0] && name != names[k][1]) continue;
        if (columns[k] != kNone) {
          return Fail(c + 1, KeywordFault::kSecondColumn, 0, shown[k][0], shown[k][1]);
        }
        columns[k] = c;
      }
    }
    if (columns[kCategory] == kNone || columns[kKeyword] == kNone) {
      return Fail(0, KeywordFault::kNoHeader);
    }
    return true;
  }

  bool CheckKeyword(std::u16string_view keyword, std::size_t column) {
    for (const char16_t unit : keyword) {
      if (IsControl(unit)) return Fail(column, KeywordFault::kControlInKeyword);
    }
    const std::size_t first = keyword.find(kTitlePlaceholder);
    const std::size_t end =
        first == std::u16string_view::npos ? 0 : first + kTitlePlaceholder.size();
    if (first != std::u16string_view::npos &&
        keyword.find(kTitlePlaceholder, end) != std::u16string_view::npos) {
      return Fail(column, KeywordFault::kTitleTwice);
    }
    bool unknown = HoldsPercentWord(keyword);
    for (std::size_t i = keyword.find_first_of(u"{}"); i != std::u16string_view::npos && !unknown;
         i = keyword.find_first_of(u"{}", i + 1)) {
      unknown = first == std::u16string_view::npos || i < first || i >= end;
    }
    if (unknown) {
      return Fail(column, KeywordFault::kUnknownPlaceholder, 0, keyword);
    }
    return true;
  }

  bool CheckName(std::u16string_view name, std::size_t column) {
    if (name.empty()) return Fail(column, KeywordFault::kEmptyCategory);
    for (const char16_t unit : name) {
      if (IsControl(unit)) {
        return Fail(column, KeywordFault::kControlInName);
      }
    }
    std::size_t characters = 0;
    for (const char16_t unit : name) characters += unit < 0xDC00 || unit > 0xDFFF;
    if (characters > kLongestCategoryName) {
      return Fail(column, KeywordFault::kLongName, kLongestCategoryName);
    }
    return true;
  }

  bool CheckEnglish(Category& category, std::u16string_view english, std::size_t column) {
    if (english.empty()) return true;
    if (!IsPrintableAscii(english) || english.find(u',') != std::u16string_view::npos) {
      return Fail(column, KeywordFault::kEnglishLetters);
    }
    if (english.find_first_not_of(u"0123456789") == std::u16string_view::npos) {
      return Fail(column, KeywordFault::kEnglishDigits);
    }
    std::u16string lower(english);
    for (char16_t& unit : lower) unit = AsciiLower(unit);
    if (!category.english.empty()) {
      if (category.lowerEnglish == lower) return true;
      return Fail(column, KeywordFault::kSecondEnglish);
    }
    if (byEnglish.Find(lower) != NameTable::kNone) {
      return Fail(column, KeywordFault::kTwoCategoriesNamed, 0, english);
    }
    category.english = english;
    category.lowerEnglish = std::move(lower);
    byEnglish.Add(category.lowerEnglish, static_cast<std::size_t>(&category - categories.data()));
    return true;
  }

  // A data row's keyword and English name, for its category.
  bool AddRow(Category& category, const std::vector<Cell>& cells,
              const std::array<std::size_t, kColumns>& columns) {
    const Cell keyword = cells[columns[kKeyword]];
    if (!CheckKeyword(View(keyword), columns[kKeyword] + 1)) return false;
    if (columns[kEnglish] < cells.size() &&
        !CheckEnglish(category, View(cells[columns[kEnglish]]), columns[kEnglish] + 1)) {
      return false;
    }
    if (keyword.length == 0) return true;  // no tag, as an empty template item
    if (++keywordCount > kMostKeywords) {
      return Fail(0, KeywordFault::kTooManyKeywords, kMostKeywords);
    }
    category.keywords.push_back(keyword);
    return true;
  }

  bool ReadRows(const std::array<std::size_t, kColumns>& columns) {
    categories.reserve(kMostKeywordCategories);
    std::vector<Cell> cells;
    while (NextRecord(cells)) {
      const bool blank = std::all_of(cells.begin(), cells.end(),
                                     [](const Cell& cell) { return cell.length == 0; });
      if (blank) continue;  // a spreadsheet's empty row
      if (cells.size() <= columns[kKeyword]) {
        return Fail(0, KeywordFault::kNoKeywordCell, columns[kKeyword] + 1);
      }
      if (cells.size() <= columns[kCategory] || cells[columns[kCategory]].length == 0) {
        return Fail(columns[kCategory] + 1, KeywordFault::kEmptyCategory);
      }
      const Cell nameCell = cells[columns[kCategory]];
      const std::u16string_view name = View(nameCell);
      const std::size_t known = nameCell.own ? NameTable::kNone : byName.Find(name);
      if (known != NameTable::kNone) {
        if (!AddRow(categories[known], cells, columns)) return false;
        continue;
      }
      if (!CheckName(name, columns[kCategory] + 1)) return false;
      std::u16string folded = FoldedName(name);
      std::size_t found = byFoldedName.Find(folded);
      if (found == NameTable::kNone) {
        if (categories.size() == kMostKeywordCategories) {
          return Fail(0, KeywordFault::kTooManyCategories, kMostKeywordCategories);
        }
        Category& added = categories.emplace_back();
        added.name = nameCell;
        added.folded = std::move(folded);
        found = categories.size() - 1;
        byFoldedName.Add(added.folded, found);
      } else if (View(categories[found].name) != name) {
        return Fail(columns[kCategory] + 1, KeywordFault::kNamesAlike, 0, name,
                    View(categories[found].name));
      }
      if (!nameCell.own) byName.Add(name, found);
      if (!AddRow(categories[found], cells, columns)) return false;
    }
    if (problem) return false;
    if (categories.empty()) {
      row = 0;
      return Fail(0, KeywordFault::kHeaderAlone);
    }
    return true;
  }

  // The rows the catalogue shows, over texts that no longer move.
  void Build() {
    KeywordList& out = *list;
    out.keywords_.reserve(keywordCount);
    std::size_t englishSize = 0;
    for (const Category& category : categories) englishSize += category.english.size();
    out.english_.reserve(englishSize);
    for (const Category& category : categories) {
      for (const Cell& keyword : category.keywords) out.keywords_.push_back(View(keyword));
      for (const char16_t unit : category.english) out.english_.push_back(static_cast<char>(unit));
    }
    std::size_t keyword = 0, english = 0;
    out.rows_.reserve(categories.size());
    for (const Category& category : categories) {
      CatalogueRow row{View(category.name),
                       std::string_view(out.english_).substr(english, category.english.size()),
                       std::nullopt,
                       std::span(out.keywords_).subspan(keyword, category.keywords.size())};
      out.rows_.push_back(row);
      keyword += category.keywords.size();
      english += category.english.size();
    }
    out.catalogue_ = Catalogue(out.rows_);
  }
};

KeywordFileRead ReadKeywordFile(std::string_view bytes) {
  KeywordFileRead read;
  if (bytes.size() > kLongestKeywordFile) {
    read.problem.fault = KeywordFault::kTooLarge;
    read.problem.number = kLongestKeywordFile >> 20;
    return read;
  }
  KeywordFileReader reader;
  std::optional<Decoded> decoded = Decode(bytes, reader.problem);
  if (!decoded) {
    read.problem = reader.problem;
    return read;
  }
  reader.Start(std::move(*decoded));
  std::array<std::size_t, kColumns> columns{};
  if (!reader.ReadHeader(columns) || !reader.ReadRows(columns)) {
    read.problem = reader.problem;
    return read;
  }
  reader.Build();
  // A list is kept as Lumora writes it (UTF-8), which can be larger than the
  // file read (Windows-1256 or UTF-16 grows): the limit holds for that too,
  // so that a list that reads can be saved and read again.
  if (const std::size_t written = KeywordFileText(reader.list->catalogue()).size();
      written > kLongestKeywordFile) {
    read.problem.fault = KeywordFault::kWrittenTooLarge;
    read.problem.number = kLongestKeywordFile >> 20;
    read.problem.second = written;
    return read;
  }
  read.list = std::move(reader.list);
  return read;
}

namespace {

void AppendCell(std::string& out, std::u16string_view cell) {
  // The "'" is the cell's own first character, inside any quotes.
  std::u16string guarded;
  if (LooksLikeFormula(cell)) {
    guarded.assign(u"'").append(cell);
    cell = guarded;
  }
  // Quoted where a separator, a quote or a line end would break the row,
  // and where spaces at either end might be trimmed by a spreadsheet.
  const bool quote = cell.find_first_of(u",;\t\"\r\n") != std::u16string_view::npos ||
                     (!cell.empty() && (cell.front() == u' ' || cell.back() == u' '));
  if (!quote) {
    AppendUtf8(out, cell);
    return;
  }
  out += '"';
  for (std::size_t start = 0;;) {
    const std::size_t quoteAt = cell.find(u'"', start);
    AppendUtf8(out, cell.substr(start, quoteAt - start));
    if (quoteAt == std::u16string_view::npos) break;
    out += "\"\"";
    start = quoteAt + 1;
  }
  out += '"';
}

}  // namespace

std::string KeywordFileText(const Catalogue& catalogue) {
  std::string out =
      "\xEF\xBB\xBF"
      "category,keyword,english\r\n";
  for (int index = 0; index < catalogue.size(); ++index) {
    const CatalogueRow& row = catalogue.row(index);
    bool first = true;
    const auto write = [&](std::u16string_view keyword) {
      AppendCell(out, row.display);
      out += ',';
      AppendCell(out, keyword);
      out += ',';
      if (first) AppendCell(out, std::u16string(row.english.begin(), row.english.end()));
      out += "\r\n";
      first = false;
    };
    catalogue.ForEachKeyword(index, write);
    if (first) write({});  // a heading row
  }
  return out;
}

}  // namespace lumora
