// The built-in category catalogue: 21 rows in list order. Texts are kept
// exactly as the product ships them (yeh U+064A, kaf U+06A9, ASCII digits).
#include "core/catalogue.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/letters.h"

namespace lumora {
namespace {

// Joins two tables at compile time, the list texts with their keyword templates and the short
// English names, into one array of CatalogueRow, and looks rows up in it. The accessors go from an
// index to a row through Row, which stops the program on a bad index. Catalogue::Find goes the
// other way, from typed text to an index, and gives none when nothing fits. It tries the text as a
// number first, then against the names of each row, folding letter variants in the list texts. The
// rows are constant data over string literals, so the views handed out stay valid for the whole
// run.
struct CategoryRow {
  std::u16string_view displayText;
  std::optional<std::u16string_view> keywordTemplate;  // none: heading row
};

// clang-format off
constexpr std::array<CategoryRow, kCategoryCount> kRows{{
    // 0
    {u"بازي",
     u"بازي+گيم+دانلود بازي+Download +Download game+دانلود بازي اکشن+danload bazi + بازي زيبا+دانلود نسخه جديد+دانلود بازي امسال +بهترين بازي + دانلود بازي جذاب + دانلود بازي هاي + دانلود + دانلود گيم +بازي پرطرفدار+دانلود بازي +دانلود گيمز+دالنود بازي قديمي+دانلود بازي امسال+نقد +نقدر بازي+ترينر بازي+رمز بازي+کد بازي+کد تقلب + کد تقلب بازي + کد هاي +کرک +کرک بازي+مشکل در بازي+تالار بازي+بازي 2012+بازي عصر نوين+بازي توپ "},
    // 1
    {u"نرم افزار",
     u"برنامه+دانلود+دانلود برنامه+دانلود نسخه جديد +دانلود برنامه ي+دانلود برنامه جديد+دانلود نسخه جديد +دانلود نسخه جديد برنامه +برنامه توپ+دانلود برنامه توپ+دانلود برنامه زيبا+دانلود نسخه قبلي برنامه+دانلود کرک برنامه + رمز برنامه+کيجين برنامه+نسخه جديد برنامه +سايت برنامه+سايت +برنامه جديد+نقد برنامه+خريد برنامه+خريد نقدي +download+download program+danlod barname"},
    // 2
    {u"فيلم",
     u"فيلم+دانلود فيلم+مشاهده فيلم+نسخه جديد فيلم+دانلود+فيلم+فيلم اکشن+فيلم کمدي+فيلم قشنگ+فيلم جديد+فيلم هاي + پشت صحنه فيلم +تصاوير فيلم+بازيگر فيلم +تيتراژ فيلم+نقد فيلم+سوتي فيلم+دانلود فيلم +فيلم قديمي+دانلود فيلم جذاب++دانلود زيرنويس+زيرنويس+دانلود فيلم هاليوودي+دانلود فيلم با کيفت720+دانلود فيلم با کيفيت320+دانلود فيلم با کيفيت پايين+دانلود فيلم با کيفيت بالا+دانلود فيلم کم حجم+دانلود فيلم ايراني+دانلود فيلم هندي+دانلود فيلم امريکايي+دانلود فيلم آلماني+دانلود زير نويس انگليسي فيلم+دانلود زير نويس فارسي فيلم "},
    // 3
    {u"ترانه",
     u"صداي+دانلود صداي+دانلود موزيک+دانلود فايل صوتي+دانلود6آلبوم جديد+خواننده+شعر+دانلود آنگ جديد + دانلود رپ + دانلود آهنگ پيشواز +دانلود آهنگ پيشواز ترانه + دانلود ترانه هاي + دانلود اولين آلبوم+دانلود آهنگ جديد+دانلود رپ+دانلود رپ هاي+دانلود با لينک مستقيم+دانلود با لينک مستقيم ترانه"},
    // 4
    {u"تيتراژ",
     u"دانلود تيتراژ+دانلود+تيتراژ+تيتراژ فيلم+دانلود تيتراژ سريال+دانلود سريال+دانلود تيتراژ+دانلود تيتراژ فيلم سينمايي+دانلود تيتراژ سريال+دانلود +دانلود تيتراژ فيلم سينمايي+دانلود آنگ آغازين+دانلود آهگ پاياني+دانلود تيتراژ آغازين فيلم+دانلود تيتراژ آغازين فيلم+دانلود تيتراژ آغازين فيلم سينمايي+دانلود تيتراژ پاياني+دانلود تيتراژ پاياني سريال+دانلود تيتراژ پاياني فيلم"},
    // 5
    {u"کاربردي",
     u"برنامه کاربردي+دانلود برنامه+برنامه توپ+برنامه کاربردي ويندوز+برنامه خوب+برنامه بهينه سازي + برنامه پشتيبان گيري+برنامه جديد+برنامه بهينه سازي به نام+دانلود نرم افزار دکستاب+دانلود نرم افزار جديد+دانلود نرم افزار قديمي"},
    // 6
    {u"اس ام اس",
     u"اس ام اس+SMS+دانلود اس ام اس+اس ام اس جديد+تازه ترين اس ام اس+اس ام اس مناسبت+اس ام اس جديد+سئس+دانلود +دانلود اس ام اس+دانلود کتاب +دانلود کتاب موبايل+دانلود کتاب هاي +دانلود برنامه اس ام اس"},
    // 7
    {u"عکس",
     u"تصوير+بهترين تصوير+جديدترين تصوير+دانلود تصوير+مشاهده جديد ترين تصوير+عکس+تصوير جديد+تصوير اين ماه+اخبار جديد در باره+تصوير کيفيت دار+تصوير مينياتوري+کاريکاتور+دانلود تصوير هاي +دانلود تصوير+عکس"},
    // 8
    {u"اخبار",
     u"اخبار+خبر+دانلود جديد ترين اخبار+اخبار جديد+بهترين اخبار+سايت اخبار+خبر هاي+اخبار جديد+خبر جديد درباره+خبر +خبر توپ+خبر تازه+خبر واقعي+آخرين اخبار+آخرين خبر+آخرين خبر درباره+واقعه+خبر تلخ+خبر خوش+خبر خنده دار+خبر ناراحت کننده+خبر داغ+خبر هاي اين ماه+خبر هاي امروز+درباره خبر"},
    // 9
    {u"ورزش",
     u"دانلود خبر+خبر جديد درباره +بازيکن+تيم+برنامه+دانلود کتب ورزشي+دانلود برنامه ورزشي+ورزش+تصاوير بازيکن+بيوگرافي بازيکن+نتايج آخرين بازي+بيوگرافي+نقد"},
    // 10
    {u"کليپ",
     u"کليپ+دانلود+دانلود کليپ+دانلود کليپ امسال+دانلود کليک جديد+دانلود کليپ جديد+دانلود کليپ اکشن+دانلود کليپ توپ+دانلود کليپ قشنگ+دانلود+کليپ هاي+دانلود کليپ بازيگر+دانلود کليپ فيلم+دانلود زيباي"},
    // 11
    {u"برنامه موبايل",
     u"برنامه موبايل+بازي موبايل+موبايل+برنامه نوکيا+برنامه کاربردي+دانلود+کاربردي+دانلود برنامه موبايل+برنامه سامسونگ+دانلود برنامه موبايل سامسونگ+دانلود براي+دانلود برنامه موبايل+بازي+برنامه خوب+برنامه جديد+نسخه جديد نرم افزار+دانلود نسخه اصلي نرم افزار"},
    // 12
    {u"بازي موبايل",
     u"دانلود بازي+دانلود بازي موبايل+موبايل+دانلود بازي موبايل+دانلود بازي جديد+دانلود بازي موخصوص نوکيا+دانلود بازي خوب+دانلود موبايل+دانلود بازي مخصوص سامسونگ+دانلود بازي مخصوص آيفون+دانلود بازي مخصوص آندريد+دانلود بازي مخصوص سيمبيان+دانلود بازي مخصوص نوکيا+دانلود بازي مخصوص سوني اريکسون+دانلود کرک بازي +دانلود بازي اکشن"},
    // 13
    {u"تم موبايل",
     u"دانلود تم+دانلود تم جديد+دانلود تم عاشقانه+دانلود تم اکشن+تم+دانلود تم تک+دانلود تم نوکيا+دانلود تم سامسونگ+دانلود تم آيفون+دانلود سيمبيان+دانلود تم زيبا+دانلود پوسته جديد+دانلود تم قشنگ+تم بازيکن"},
    // 14
    {u"قالب يا پوسته",
     u"دانلود+دانلود قالب+دانلود قالب بلاگفا+دانلود قالب ميهن بلاگ+دانلود قالب آس بلا+دانلود قالب براي زربلاگ+دانلود قالب براي بلاگها+دانلود قالب براي بلاگ اسکاي+قالب بلاگفا+قالب رزبلاگ+قالب بلاگ اسکاي+قالب آس بلاگ+قالب براي ورد پرس+دانلود قالب براي ورد پرس+قالب براي جومولا+دانلود قالب براي جومولا+دانلود قالب براي وي سي پي+دانلود قالب براي پارس کيوت+پارس کيوت+دانلود قالب براي نيوک"},
    // 15
    {u"آبديت Anti-virus",
     u"کليد++کليد جديد آنتي ويروس+آنتي ويروس+کليد هاي +رمز+فعال کننده+آبديت+بروز رساني آنتي ويروس+بروز رساني+نسخه جديد+آبديت+آپديت+آبديت اين ماه+سايت"},
    // 16
    {u"انميشن",
     u"دانلود++دانلود انميشن+انميشن+کارتون+دانلود کارتون+دانلود نسخه جديد+دانلود نسخه جديد انميشن+دانلود نسخه جديد کارتون+دانلود انميشن قديمي+دانلود انميشن جديد+دانلود بهترين انميشن به نام+دانلود انميشن با کيفيت 720+دانلود انميشن+سايت انميشن+سايت کارتون"},
    // 17: the heading of the shop rows
    {u"----فروشگاه----", std::nullopt},
    // 18
    {u"فروش CD/DVD",
     u"خريد+خريد سي دي+خريد سي دي اصلي+خريد رايگان سي دي+خريد رايگان+خريد سي دي رايتي+خريد سي دي بازي+خريد سي دي فيلم+خديد سي دي کارتون+خريد سي دي انميشن+خريد CD+خريد CD بازي+خريد CD نرم افزار+خريد CD کارتون+خريد CD انميشن+خريد DVD +خريد DVD بازي+خريد DVD نرم افزار+خريد DVD آموزش+خريد DVD انميشن+خريد DVD "},
    // 19
    {u"لوازم خانگي",
     u"+خريد لوازم خانگي به نام+خريد ابزار+خريد دستگاه+خريد وسيله+خريد وسيله کاربردي+خريد وسيله وسيله +خريد جنس خوب +خريد جنس خوب وسيله+خريد وسيله خوب+خريد جنس تقلبي+خريد دستگاه اصل چين+خريد دستگاه اصل ايراني به نام+خريد دستگاه خانگي به نام+خريد رايگان دستگاه+خريد با پست پيشتاز دستگاه"},
    // 20
    {u"لوازم آرايشي",
     u"+خريد لوازم آرايشي به نام+خريد ابزار+خريد لوازم آرايشي+خريد ابزار آرايشي+خريد ابزار آرايشي کاربردي+خريد ابزار آرايشي ابزار آرايشي +خريد جنس خوب +خريد جنس خوب ابزار آرايشي+خريد ابزار آرايشي خوب+خريد جنس تقلبي+خريد لوازم آرايشي اصل چين+خريد لوازم آرايشي اصل ايراني به نام+خريد لوازم آرايشي آرايشي به نام+خريد رايگان لوازم آرايشي+خريد با پست پيشتاز لوازم آرايشي+خريد وسيله سفيد کننده"},
}};
// clang-format on

constexpr std::array<std::string_view, kCategoryCount> kEnglishNames{
    "games",     "software",  "films",     "songs", "title-music", "utilities",    "sms",
    "pictures",  "news",      "sport",     "clips", "mobile-apps", "mobile-games", "mobile-themes",
    "templates", "antivirus", "animation", "shop",  "cd-dvd",      "household",    "cosmetics"};

// The rows as the pipeline takes them, made when compiling: the one table
// the program holds.
constexpr std::array<CatalogueRow, kCategoryCount> CatalogueRows() {
  std::array<CatalogueRow, kCategoryCount> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Texts and English names are paired by position alone, so a row inserted or moved in one
    // table must be inserted or moved in the other: i = 17 joins the heading text, "shop" and no
    // template. The list member keeps its default, an empty span, because these rows hold their
    // keywords in one "+"-separated string. A row missing at the end of kRows would still compile,
    // as an empty text without a template.
    rows[i] = {kRows[i].displayText, kEnglishNames[i], kRows[i].keywordTemplate};
  }
  return rows;
}
constexpr std::array<CatalogueRow, kCategoryCount> kCatalogueRows = CatalogueRows();
// Keeps only a span over kCatalogueRows and copies no rows, so that array must be declared first
// and have static storage.
constexpr Catalogue kBuiltIn(kCatalogueRows);

// Callers take indexes from list positions, always in range; anything else
// is a programming error that stops the program rather than read past the
// table.
const CatalogueRow& Row(int categoryIndex) {
  // Tested while the index is still signed: the cast below would turn -1 into a huge position, and
  // operator[] of std::array promises no bounds check. With 21 rows, 0 and 20 pass while -1 and 21
  // abort.
  if (categoryIndex < 0 || categoryIndex >= kCategoryCount) std::abort();
  return kCatalogueRows[static_cast<std::size_t>(categoryIndex)];
}

}  // namespace

std::u16string_view DisplayText(int categoryIndex) { return Row(categoryIndex).display; }

// Empty for kHeadingRow, which is a valid index all the same, so callers must test the result
// before they read it.
std::optional<std::u16string_view> KeywordTemplate(int categoryIndex) {
  return Row(categoryIndex).keywords;
}

std::string_view EnglishName(int categoryIndex) { return Row(categoryIndex).english; }

namespace {

// One letter for the variants a keyboard may type, a space for a ZWNJ.
char16_t Folded(char16_t unit) { return unit == u'\u200C' ? u' ' : PersianLetter(unit); }

// Both sides are folded because the built-in texts are themselves stored with one of the variants,
// yeh U+064A. Folding replaces one unit by one unit, so texts of different lengths never match;
// extra spaces around a typed name are not trimmed and make it fail.
bool SameFolded(std::u16string_view typed, std::u16string_view builtIn) {
  return std::equal(typed.begin(), typed.end(), builtIn.begin(), builtIn.end(),
                    [](char16_t a, char16_t b) { return Folded(a) == Folded(b); });
}

// Only A to Z change, by the fixed ASCII distance: 'G' (71) becomes 'g' (103). No locale is
// involved, and other letters pass through as they are.
char16_t AsciiLower(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
}

// Only the typed side is lowered, so the English name of a row must be written in lower case:
// "GAMES" finds "games", but a row named "Games" would match nothing. The cast to char16_t relies
// on these names being ASCII.
bool SameIgnoringCase(std::u16string_view typed, std::string_view english) {
  return std::equal(typed.begin(), typed.end(), english.begin(), english.end(),
                    [](char16_t a, char b) { return AsciiLower(a) == static_cast<char16_t>(b); });
}

// An index as digits, no more of them than the last index has ("07" for 7
// of 21 rows).
std::optional<int> IndexNumber(std::u16string_view text, int count) {
  // Counts the digits of the last index: for 21 rows the last is 20, one division leaves 2, and
  // digits ends at 2. For 10 rows or fewer it stays 1.
  std::size_t digits = 1;
  for (int last = count - 1; last >= 10; last /= 10) ++digits;
  // The length limit also keeps the sum below small: two digits reach 99 at most. "007" is too
  // long for 21 rows and is then treated as a name.
  if (text.empty() || text.size() > digits) return std::nullopt;
  int index = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    index = index * 10 + (unit - u'0');
  }
  // "20" passes for 21 rows and "21" does not; the caller then goes on to compare it with the
  // names.
  if (index >= count) return std::nullopt;
  return index;
}

}  // namespace

// Works on its own copy, in place, since each unit folds to exactly one unit. It uses the same
// folding as Find, so two display texts that give equal results here would both answer to the same
// typed name.
std::u16string FoldedName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = Folded(unit);
  return folded;
}

// The object is a compile-time constant, so it can be used even while other static objects are
// being initialised.
const Catalogue& Catalogue::BuiltIn() { return kBuiltIn; }

std::optional<int> Catalogue::Find(std::u16string_view name) const {
  // A number wins over any name, so a row whose name is just digits in range could not be reached
  // by it.
  if (const auto index = IndexNumber(name, size())) return index;
  for (int index = 0; index < size(); ++index) {
    // The first match in list order is returned, so a later row with the same name stays hidden.
    // The test for an empty English name matters: two empty ranges compare equal, and without it
    // an empty typed name would pick the first row that has no English name. The heading can be
    // found too: "shop" gives 17, a row without keywords.
    if ((!row(index).english.empty() && SameIgnoringCase(name, row(index).english)) ||
        SameFolded(name, row(index).display)) {
      return index;
    }
  }
  return std::nullopt;
}

// Unlike the accessors, which abort on a bad index, this takes free text and reports a miss as an
// empty result.
std::optional<int> FindCategory(std::u16string_view name) {
  return Catalogue::BuiltIn().Find(name);
}

}  // namespace lumora
