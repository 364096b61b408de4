// Keyword lists as users send them: every encoding and separator a
// spreadsheet writes, every problem named by row and column, keywords that
// place the title through every destination, and the built-in catalogue
// written out and read back giving the same tags.
#include "core/keyword_file.h"

#include <gtest/gtest.h>

#include "core/pipeline.h"
#include "core/utf8.h"

namespace lumora {
namespace {

using namespace std::string_literals;

// Feeds keyword lists as raw bytes to ReadKeywordFile and checks either the catalogue that comes
// out or the problem that is named. Catalogues are compared as one flat string, so names, order,
// repeats and missing English names are held at once. Some tests then hand a catalogue read from a
// file to a TagPipeline by pointer, so the read result has to outlive the pipeline, and Run has to
// come before Text. The last tests close the circle: KeywordFileText writes a catalogue out, and
// reading that text gives the same list and the same tags.
std::string Utf16(std::u16string_view text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    // U+0628 becomes 28 06 in little-endian order and 06 28 in big-endian order. Both lines turn
    // on the same flag as the mark above; if they disagreed, the reader would be told one order
    // and given the other.
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// What a catalogue holds, written out: "name|english|keyword|keyword;" per row.
std::string Shown(const Catalogue& catalogue) {
  std::string shown;
  for (int index = 0; index < catalogue.size(); ++index) {
    shown +=
        EncodeUtf8(catalogue.row(index).display) + "|" + std::string(catalogue.row(index).english);
    // The bar goes before each keyword, so a row without keywords ends in the bar of its English
    // name ("----فروشگاه----|;") and a row without an English name shows two bars in a row
    // ("=SUM(A1)||+1").
    catalogue.ForEachKeyword(
        index, [&](std::u16string_view keyword) { shown += "|" + EncodeUtf8(keyword); });
    shown += ";";
  }
  return shown;
}

// The rows of a category need not stand together. They are gathered where the category first
// appears, with keywords in file order and repeats kept, which is why "دانلود بازی" shows twice
// under "بازی". An English name given on one row serves the whole category.
TEST(KeywordFile, ReadsWhatSpreadsheetsWrite) {
  // One list, as each program and setting writes it.
  const std::string expected =
      "بازی|games|دانلود بازی|بازی {title} برای اندروید|دانلود بازی;"
      "آشپزی|cooking|طرز تهیه {title} خانگی|a, \"b\";"
      "----فروشگاه----|;";
  // "GAMES" on a later row agrees with "games" because case is ignored, and the first spelling is
  // the one kept. In a quoted cell a doubled quote stands for one quote, so the cell comes out as:
  // a, "b".
  const std::u16string tabs =
      u"category\tkeyword\tenglish\r\n"
      u"بازی\tدانلود بازی\tgames\r\n"
      u"بازی\tبازی {title} برای اندروید\t\r\n"
      u"آشپزی\tطرز تهیه {title} خانگی\tcooking\r\n"
      u"بازی\tدانلود بازی\tGAMES\r\n"
      u"آشپزی\t\"a, \"\"b\"\"\"\t\r\n"
      u"----فروشگاه----\t\t\r\n";
  // The bytes are a std::string because the UTF-16 lists hold zero bytes, at which a char pointer
  // would end. In the comma files the quoted cell also holds a comma, which its quotes keep from
  // starting a new column. The first list has no line end after its last row, and it must still be
  // read.
  const struct {
    const char* name;
    std::string bytes;
    KeywordFileEncoding encoding;
  } kFiles[] = {
      {"UTF-8, commas, LF",
       "category,keyword,english\n"
       "بازی,دانلود بازی,games\n"
       "بازی,بازی {title} برای اندروید,\n"
       "آشپزی,طرز تهیه {title} خانگی,cooking\n"
       "بازی,دانلود بازی,\n"
       "آشپزی,\"a, \"\"b\"\"\",\n"
       "----فروشگاه----,,",
       KeywordFileEncoding::Utf8},
      {"UTF-8 with its mark, semicolons, CRLF, Persian column names in another order, a column "
       "more and an empty row",
       "\xEF\xBB\xBF"
       "یادداشت;انگلیسی;کلیدواژه;دسته\r\n"
       "x;games;دانلود بازی;بازی\r\n"
       ";;بازی {title} برای اندروید;بازی\r\n"
       ";;;\r\n"
       ";cooking;طرز تهیه {title} خانگی;آشپزی\r\n"
       ";;دانلود بازی;بازی\r\n"
       ";;\"a, \"\"b\"\"\";آشپزی\r\n"
       ";;;----فروشگاه----\r\n",
       KeywordFileEncoding::Utf8},
      {"UTF-16 little-endian, tabs (Unicode Text)", Utf16(tabs, true), KeywordFileEncoding::Utf16},
      {"UTF-16 big-endian", Utf16(tabs, false), KeywordFileEncoding::Utf16},
      {"CR line ends",
       "category,keyword,english\r"
       "بازی,دانلود بازی,games\r"
       "بازی,بازی {title} برای اندروید,\r"
       "آشپزی,طرز تهیه {title} خانگی,cooking\r"
       "بازی,دانلود بازی,\r"
       "آشپزی,\"a, \"\"b\"\"\",\r"
       "----فروشگاه----,,\r",
       KeywordFileEncoding::Utf8},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    const KeywordFileRead read = ReadKeywordFile(file.bytes);
    // Stops the test when there is no list, since the lines below reach through it; the message
    // then says what the reader objected to.
    ASSERT_TRUE(read.list) << ProblemText(read.problem);
    EXPECT_EQ(Shown(read.list->catalogue()), expected);
    EXPECT_EQ(read.list->encoding(), file.encoding);
  }

  // A Persian Windows' plain CSV: Windows-1256, yeh as ARABIC YEH; "سگ"
  // (D3 90) is a well-formed UTF-8 character by chance.
  const KeywordFileRead windows = ReadKeywordFile(
      "category,keyword,english\r\n"
      "\xC8\xC7\xD2\xED,\xCF\xC7\xE4\xE1\xE6\xCF\x20\xC8\xC7\xD2\xED\x20\xD3\x90,games\r\n");
  ASSERT_TRUE(windows.list) << ProblemText(windows.problem);
  // C8 opens a two-byte UTF-8 character and C7 cannot continue one, so the file as a whole is not
  // UTF-8, and the one pair that happens to fit must not tip the choice.
  EXPECT_EQ(windows.list->encoding(), KeywordFileEncoding::Windows1256);
  // The Arabic yeh stays as the file wrote it. Reading does not turn it into the Persian letter;
  // the lookup below is what treats the two as equal.
  EXPECT_EQ(Shown(windows.list->catalogue()), "بازي|games|دانلود بازي سگ;");
  // -c finds a file's category by index, English name in any case and
  // Persian name with either yeh.
  const Catalogue& catalogue = windows.list->catalogue();
  EXPECT_EQ(catalogue.Find(u"0"), 0);
  EXPECT_EQ(catalogue.Find(u"Games"), 0);
  EXPECT_EQ(catalogue.Find(u"بازی"), 0);
}

TEST(KeywordFile, NamesEveryProblemByRowAndColumn) {
  const std::string header = "category,keyword,english\n";
  const std::string tooMany = [] {
    std::string file = "category,keyword\n";
    // The "<=" makes one category more than the limit. The header is row 1, so category i stands
    // on row i + 2, and the first one too many, i = kMostKeywordCategories, is on row
    // kMostKeywordCategories + 2, as the table expects.
    for (std::size_t i = 0; i <= kMostKeywordCategories; ++i) {
      file += "c" + std::to_string(i) + ",k\n";
    }
    return file;
  }();
  // Rows and columns count from 1, with the header as row 1. A 0 means the problem has no such
  // place: row 0 for the file as a whole, column 0 for a whole row. When two rows clash, the later
  // one is named, as with "games" on row 2 and "films" on row 3. Too many columns are reported at
  // the first one past the limit, column 257. The last field need only occur somewhere in the
  // English text.
  const struct {
    std::string bytes;
    std::size_t row, column;
    const char* says;
  } kCases[] = {
      {"", 0, 0, "empty"},
      {"\xEF\xBB\xBF", 0, 0, "empty"},
      {"name,words\nبازی,دانلود\n", 1, 0, "no header row"},
      {"category,english\nبازی,games\n", 1, 0, "no header row"},
      {"category,keyword,category\n", 1, 3, "a second category column"},
      {header + "بازی,دانلود,games\nبازی\n", 3, 0, "no keyword cell"},
      {header + ",دانلود,\n", 2, 1, "an empty category"},
      {header + "بازی,\"دانلود\nبازی\",\n", 2, 2, "line break"},
      {header + "بازی,دانلود\tبازی,\n", 2, 2, "control character"},
      // Bidi overrides and isolates would disguise a tag or a name.
      {header + "بازی,دانلود \xE2\x80\xAE"
                "exe.gnp,\n",
       2, 2, "direction control"},
      {header + "\xE2\x81\xA6بازی\xE2\x81\xA9,دانلود,\n", 2, 1, "direction control"},
      {header + "بازی,\xE2\x80\xAA"
                "a,\n",
       2, 2, "direction control"},
      {header + "بازی,دانلود {titel},\n", 2, 2, "unknown placeholder"},
      {header + "بازی,دانلود %title%,\n", 2, 2, "unknown placeholder"},
      {header + "بازی,دانلود {{title}},\n", 2, 2, "unknown placeholder"},
      {header + "بازی,دانلود {Title},\n", 2, 2, "unknown placeholder"},
      {header + "بازی,{title} و {title},\n", 2, 2, "{title} twice"},
      {header + "بازی,a,games\nبازی,b,films\n", 3, 3, "a second English name for the category"},
      {header + "بازی,a,games\nفیلم,b,Games\n", 3, 3, "two categories named"},
      {header + "بازی,a,12\n", 2, 3, "digits alone"},
      {header + "بازی,a,x\xD9\xBEy\n", 2, 3, "Latin letters"},
      {header + "بازی,a,\nبازي,b,\n", 3, 1, "differ only in yeh, kaf"},
      {header + "كتاب,a,\nکتاب,b,\n", 3, 1, "differ only in yeh, kaf"},
      {header + std::string(51, 'x') + ",a,\n", 2, 1, "longer than 50 characters"},
      {header + "بازی,\"a\"b,\n", 2, 2, "after a quoted cell"},
      {header + "بازی,\"a,\n", 2, 2, "never ends"},
      {"category,keyword\n", 0, 0, "no category"},
      {tooMany, kMostKeywordCategories + 2, 0, "more than 1000 categories"},
      {std::string(4'000'000, ',') + "\n", 1, kMostColumns + 1, "more than 256 columns"},
      {header + "بازی,a," + std::string(300, ',') + "\n", 2, kMostColumns + 1,
       "more than 256 columns"},
      {std::string(kLongestKeywordFile + 1, 'a'), 0, 0, "too large"},
      // Windows-1256 within the limit, twice as large written as UTF-8.
      {[] {
         std::string file = "category,keyword\n";
         // Each row is 206 bytes here: 204 letters, a comma and a line end. In UTF-8 each of these
         // letters takes two bytes, which makes 410.
         const std::string row = "\xC8\xC7\xD2\xED," + std::string(200, '\xCF') + "\n";
         while (file.size() < kLongestKeywordFile - 4096) file += row;
         // The loop ends less than one row past the limit minus 4096, so the raw size passes and
         // the size after conversion is what the reader refuses.
         return file;
       }(),
       0, 0, "written as UTF-8 the list takes"},
      {"\xEF\xBB\xBF"
       "category,keyword\n\xC8\xC7,a\n",
       0, 0, "malformed UTF-8 on line 2"},
      // Persian UTF-8 with one stray byte, unmarked: damaged, not Windows-1256.
      {header + "بازی,دانلود بازی,\nفیلم,\xD8"
                "x,\n",
       0, 0, "malformed UTF-8 on line 3"},
      {"\xFF\xFE"
       "c\x00\x00"s,
       0, 0, "odd number"},
      {"\xFF\xFE"
       "c\x00\x00\xDC"s,
       0, 0, "broken UTF-16"},
      {"category,keyword\n\x01\x02\xFF"s, 0, 0, "neither UTF-8, UTF-16"},
      {"c\x00"
       "a\x00t\x00\xDB"s,
       0, 0, "neither UTF-8, UTF-16"},  // UTF-16 without its mark
  };
  for (const auto& each : kCases) {
    // Some of these files run to millions of bytes, so a failure shows just the start.
    SCOPED_TRACE(each.bytes.substr(0, 80));
    const KeywordFileRead read = ReadKeywordFile(each.bytes);
    // The problem is what the rest of the loop examines, so a file that was accepted by mistake
    // ends the test here.
    ASSERT_FALSE(read.list);
    EXPECT_EQ(read.problem.row, each.row);
    EXPECT_EQ(read.problem.column, each.column);
    const std::string english = ProblemText(read.problem);
    EXPECT_NE(english.find(each.says), std::string::npos) << english;
    // The page and a Persian admin say it in Persian, with Persian digits
    // (ASCII ones only in the encodings' names and the file's own cells).
    std::u16string persian = PersianProblemText(read.problem);
    // Problems of the whole file carry no row, so there is no row number for the Persian text to
    // open with.
    if (each.row > 0) {
      EXPECT_TRUE(persian.starts_with(u"سطر " + PersianNumber(each.row)));
    }
    // These are the parts that may rightly hold ASCII digits. They are taken out first, so that
    // any digit left over belongs to the wording itself.
    for (const std::u16string_view name :
         {std::u16string_view(u"UTF-8"), std::u16string_view(u"UTF-16"),
          std::u16string_view(u"Windows-1256"), std::u16string_view(read.problem.text),
          std::u16string_view(read.problem.other)}) {
      // Erases each occurrence, not just the first. The check for an empty name is needed because
      // an empty text is found at 0 every time and erasing it changes nothing, so the loop would
      // never end.
      for (std::size_t at; !name.empty() && (at = persian.find(name)) != std::u16string::npos;) {
        persian.erase(at, name.size());
      }
    }
    // The row and column numbers pass because they are in Persian digits, ۲ and not 2.
    EXPECT_EQ(persian.find_first_of(u"%0123456789"), std::u16string::npos) << EncodeUtf8(persian);
  }
  const KeywordFileProblem named = ReadKeywordFile(header + "بازی,دانلود {Title},\n").problem;
  // The table matches fragments; here one whole sentence is held word for word in each language,
  // with the cell quoted as the file has it.
  EXPECT_EQ(ProblemText(named),
            "row 2, column 2: an unknown placeholder in 'دانلود {Title}': only {title} is one");
  EXPECT_EQ(PersianProblemText(named),
            u"سطر ۲، ستون ۲: جای‌نگهدار ناشناخته در «دانلود {Title}»: تنها {title} جای‌نگهدار "
            u"است");
  // One byte past the limit is enough to be refused.
  EXPECT_EQ(ProblemText(ReadKeywordFile(std::string(kLongestKeywordFile + 1, 'a')).problem),
            "larger than 4 MB: too large to be a keyword list");
}

std::vector<std::u16string> Names(const TagResult& result) {
  std::vector<std::u16string> names;
  for (const NamedTag& tag : result.tags) {
    names.emplace_back();
    // The name may arrive in several pieces, so they are appended to the string just added. The
    // result owns its text and does not depend on what the pipeline does next.
    WriteName(tag, [&](std::u16string_view piece) { names.back().append(piece); });
  }
  return names;
}

TEST(KeywordFile, KeywordsPlaceTheTitleForEveryDestination) {
  // With the title "کیک", a keyword holding {title} gets it at that place: "{title} بدون فر" gives
  // "کیک بدون فر". One without it gets the title after a space: "طرز تهیه" gives "طرز تهیه کیک".
  const KeywordFileRead read = ReadKeywordFile(
      "category,keyword\n"
      "آشپزی,طرز تهیه {title} خانگی\n"
      "آشپزی,طرز تهیه\n"  // the same tag as the next for this title
      "آشپزی,{title}\n"   // the title alone
      "آشپزی,{title} بدون فر\n");
  ASSERT_TRUE(read.list) << ProblemText(read.problem);
  // Names and joined text are held apart because the destinations join differently. Plain and
  // WordPress put the separator after each tag, the last one too, YouTube puts commas between
  // tags, and hashtags are parted by spaces, with underscores for the spaces inside a name.
  const struct {
    Destination destination;
    std::vector<std::u16string> names;
    std::u16string text;
  } kCases[] = {
      {Destination::Plain,
       {u"طرز تهیه کیک خانگی", u"طرز تهیه کیک", u"کیک", u"کیک بدون فر"},
       u"طرز تهیه کیک خانگی,طرز تهیه کیک,کیک,کیک بدون فر,"},
      {Destination::WordPress,
       {u"طرز تهیه کیک خانگی", u"طرز تهیه کیک", u"کیک", u"کیک بدون فر"},
       u"طرز تهیه کیک خانگی,طرز تهیه کیک,کیک,کیک بدون فر,"},
      {Destination::Hashtags,
       {u"#طرز_تهیه_کیک_خانگی", u"#طرز_تهیه_کیک", u"#کیک", u"#کیک_بدون_فر"},
       u"#طرز_تهیه_کیک_خانگی #طرز_تهیه_کیک #کیک #کیک_بدون_فر"},
      {Destination::YouTube,
       {u"طرز تهیه کیک خانگی", u"طرز تهیه کیک", u"کیک", u"کیک بدون فر"},
       u"طرز تهیه کیک خانگی,طرز تهیه کیک,کیک,کیک بدون فر"},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(static_cast<int>(each.destination));
    TagRequest request;
    // The request holds a pointer into the list that was read, so that list must stay alive while
    // the pipeline is used.
    request.catalogue = &read.list->catalogue();
    request.rows = {0};
    request.destination = each.destination;
    TagPipeline pipeline(request);
    EXPECT_EQ(Names(pipeline.Run(u"کیک")), each.names);
    EXPECT_EQ(pipeline.Text(), each.text);
  }

  // A placed keyword that makes an earlier tag again is left out where the
  // destination leaves out repeats, and a long title is cut inside it.
  const KeywordFileRead again = ReadKeywordFile(
      "category,keyword\n"
      "آشپزی,طرز تهیه\n"
      "آشپزی,طرز تهیه {title}\n"
      "آشپزی,STEP {title} now\n");
  ASSERT_TRUE(again.list);
  for (const Destination destination :
       {Destination::WordPress, Destination::Hashtags, Destination::YouTube}) {
    SCOPED_TRACE(static_cast<int>(destination));
    TagRequest request;
    request.catalogue = &again.list->catalogue();
    request.rows = {0};
    request.destination = destination;
    TagPipeline pipeline(request);
    const TagResult& result = pipeline.Run(u"کیک");
    // Three keywords make "طرز تهیه کیک" twice and "STEP کیک now" once: two tags stay and one is
    // counted as left out.
    EXPECT_EQ(result.tags.size(), 2u);
    EXPECT_EQ(result.counts.leftOut, 1u);
  }
  TagRequest request;
  request.catalogue = &again.list->catalogue();
  request.rows = {0};
  request.destination = Destination::WordPress;
  TagPipeline pipeline(request);
  std::u16string title;
  // Four letters and a space, sixty times, make 300 units, well past the 200 that a name is held
  // to below.
  for (int word = 0; word < 60; ++word) title += u"واژه ";
  // Cut alike, the second tag is the first again.
  const std::vector<std::u16string> names = Names(pipeline.Run(title));
  ASSERT_EQ(names.size(), 2u);
  // The keyword's own words survive on both sides of the title. What gives way is the end of the
  // title, and it gives way at a whole word, so " now" still follows a complete "واژه".
  EXPECT_TRUE(names[1].starts_with(u"STEP واژه")) << EncodeUtf8(names[1]);
  EXPECT_TRUE(names[1].ends_with(u"واژه now")) << EncodeUtf8(names[1]);
  EXPECT_LE(names[1].size(), 200u);
  // The tag dropped as a repeat is not counted as shortened. The same title has now run twice and
  // the count is still 2, so counts start afresh with each Run.
  EXPECT_EQ(pipeline.Run(title).counts.shortened, 2u);
}

// A cell a spreadsheet would take for a formula ("=", "+", "-" or "@" at
// its start, after any "'") is written behind one more "'", which the
// reader takes off again: the list comes back exactly, and the sheet shows
// text.
TEST(KeywordFile, CellsThatLookLikeFormulasAreWrittenAsText) {
  // The heading begins with "-" and so needs the mark as well, while "a=b" has its sign inside and
  // stays as it is. "''=kept" is read as "'=kept" and gets its second mark back when written.
  const std::string file =
      "category,keyword\n"
      "----فروشگاه----,\n"
      "=SUM(A1),+1\n"
      "=SUM(A1),-x\n"
      "=SUM(A1),@cmd\n"
      "=SUM(A1),''=kept\n"
      "=SUM(A1),a=b\n"
      "=SUM(A1),\"=x, \"\"y\"\"\"\n";
  const KeywordFileRead read = ReadKeywordFile(file);
  ASSERT_TRUE(read.list) << ProblemText(read.problem);
  const std::string written = KeywordFileText(read.list->catalogue());
  for (const char* cell : {"'----فروشگاه----,", "'=SUM(A1),'+1", "'=SUM(A1),'-x", "'=SUM(A1),'@cmd",
                           "'=SUM(A1),''=kept", "'=SUM(A1),a=b"}) {
    EXPECT_NE(written.find(cell), std::string::npos) << cell << "\n" << written;
  }
  // Read back: the same list as the file, whose "''=kept" lost one "'".
  const KeywordFileRead again = ReadKeywordFile(written);
  ASSERT_TRUE(again.list) << ProblemText(again.problem);
  EXPECT_EQ(Shown(again.list->catalogue()), Shown(read.list->catalogue()));
  // Holds the values themselves. The comparison above would also pass if both readings went wrong
  // in the same way.
  EXPECT_EQ(Shown(read.list->catalogue()),
            "----فروشگاه----|;=SUM(A1)||+1|-x|@cmd|'=kept|a=b|=x, \"y\";");
}

TEST(KeywordFile, BuiltInWrittenAndReadBackGivesTheSameTags) {
  const std::string written = KeywordFileText(Catalogue::BuiltIn());
  // The file opens with the UTF-8 mark, followed at once by the header row and a CRLF.
  EXPECT_TRUE(
      written.starts_with("\xEF\xBB\xBF"
                          "category,keyword,english\r\n"));
  const KeywordFileRead read = ReadKeywordFile(written);
  ASSERT_TRUE(read.list) << ProblemText(read.problem);
  const Catalogue& builtIn = Catalogue::BuiltIn();
  const Catalogue& copy = read.list->catalogue();
  // The indexes gathered from the built-in catalogue are used on the copy below, so both must have
  // the same number of rows.
  ASSERT_EQ(copy.size(), builtIn.size());
  EXPECT_EQ(Shown(copy), Shown(builtIn));
  // Shown does not escape its bars and semicolons, so two different lists could look alike there;
  // comparing the written bytes settles it.
  EXPECT_EQ(KeywordFileText(copy), written);

  // Starts with one empty selection, which the loop fills with all rows; after it comes one
  // selection for each single row. front() is asked for anew each time because push_back may move
  // the elements.
  std::vector<std::vector<int>> selections{{}};
  for (int index = 0; index < builtIn.size(); ++index) {
    selections.push_back({index});
    selections.front().push_back(index);
  }
  for (const std::u16string_view title : {u"GTA V", u"بازي  كامپيوتري, جديد", u" x "}) {
    for (const auto& rows : selections) {
      for (const Destination destination : {Destination::Plain, Destination::WordPress,
                                            Destination::Hashtags, Destination::YouTube}) {
        for (const bool unique : {false, true}) {
          // Made anew in each pass, so the catalogue set for the copy does not carry over and the
          // first pipeline runs on the default one.
          TagRequest request;
          request.rows = rows;
          request.destination = destination;
          request.unique = unique;
          // Tied to unique, so the two options are tried both off and both on, not one without the
          // other.
          request.persianLetters = unique;
          request.separator = destination == Destination::Plain ? u"+" : u",";
          TagPipeline original(request);
          request.catalogue = &copy;
          TagPipeline fromFile(request);
          // ASSERT ends the test at the first difference; otherwise one wrong keyword could be
          // reported again for many combinations.
          ASSERT_EQ(Names(original.Run(title)), Names(fromFile.Run(title)));
          ASSERT_EQ(original.Text(), fromFile.Text());
        }
      }
    }
  }
}

}  // namespace
}  // namespace lumora
