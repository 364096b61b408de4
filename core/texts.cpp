/*
 * Holds wordings in English and Persian and fills them in. KeywordFaultWording and SiteWording
 * look up a pair of templates by enum value; the caller passes the one in its language to Worded,
 * with the numbers and texts for its marks, as Sentence in site_conversation.cpp does for each
 * clause. The functions after Worded build short Persian lines differently, by joining fixed words
 * to numbers written by PersianNumber. The tables are constant, so calls share no changing state
 * and need no order.
 */
#include "core/texts.h"

#include <array>

namespace lumora {

std::span<const NamedText> NamedTexts() {
  // The size is written out and must grow with the list: an entry too many does not compile, but a
  // number too large adds blank entries at the end, which a caller would read as texts. The array
  // is static because the span returned looks into it after the call.
  static constexpr std::array<NamedText, 37> kTexts{{
      {"application-title", kApplicationTitle},
      {"details-frame", kDetailsFrameText},
      {"initial-separator", kInitialSeparator},
      {"separator-label", kSeparatorLabelText},
      {"title-label", kTitleLabelText},
      {"subject-frame", kSubjectFrameText},
      {"add-button", kAddButtonText},
      {"all-box", kAllBoxText},
      {"about-button", kAboutButtonText},
      {"how-to-use-button", kHowToUseButtonText},
      {"web-address", kWebAddressText},
      {"about-caption", kAboutCaption},
      {"maker", kMakerText},
      {"email", kEmailText},
      {"site", kSiteText},
      {"mark", kMarkText},
      {"help-caption", kHelpCaption},
      {"instructions", kInstructionsText},
      {"close-button", kCloseButtonText},
      {"message-no-title", kMessageNoTitle},
      {"message-no-separator", kMessageNoSeparator},
      {"message-no-category", kMessageNoCategory},
      {"output-label", kOutputLabelText},
      {"copy-button", kCopyButtonText},
      {"copied", kCopiedText},
      {"persian-letters", kPersianLettersText},
      {"destination", kDestinationLabelText},
      {"for-plain", kForPlainText},
      {"for-wordpress", kForWordPressText},
      {"for-hashtags", kForHashtagsText},
      {"for-youtube", kForYouTubeText},
      {"keywords-load", kKeywordsLoadText},
      {"keywords-builtin", kKeywordsBuiltInText},
      {"keywords-save", kKeywordsSaveText},
      {"no-tag-put-on", kNoTagPutOnText},
      {"keywords-not-kept", kListNotKeptText},
      {"keywords-kept-dropped", kKeptListDroppedText},
  }};
  return kTexts;
}

FaultWording KeywordFaultWording(KeywordFault fault) {
  using enum KeywordFault;
  // One line a language: clang-format breaks Persian literals by bytes,
  // differently each run.
  // clang-format off
  static constexpr std::array<FaultWording, static_cast<std::size_t>(kCount)> kWordings{{
      {u"", u""},
      {u"larger than %n MB: too large to be a keyword list",
       u"بزرگ‌تر از %n مگابایت: بیش از اندازه یک فهرست کلیدواژه"},
      {u"written as UTF-8 the list takes %m bytes, more than %n MB: too large to be a keyword list",
       u"این فهرست به صورت UTF-8 \u200F%m بایت می‌شود، بیش از %n مگابایت: بیش از اندازه یک فهرست کلیدواژه"},
      {u"UTF-16 with an odd number of bytes: the file is cut short",
       u"UTF-16 با شمار فرد بایت: پرونده ناقص است"},
      {u"a broken UTF-16 character (half a surrogate pair)",
       u"یک نویسه UTF-16 شکسته (نیمی از یک جفت)"},
      {u"malformed UTF-8 on line %n of a file marked as UTF-8",
       u"UTF-8 نادرست در خط %n پرونده‌ای که نشان UTF-8 دارد"},
      {u"malformed UTF-8 on line %n of a file that is otherwise UTF-8",
       u"UTF-8 نادرست در خط %n پرونده‌ای که جز آن UTF-8 است"},
      {u"neither UTF-8, UTF-16 with a byte order mark nor Windows-1256: a control byte on line %n",
       u"نه UTF-8 است، نه UTF-16 با نشان ترتیب بایت و نه Windows-1256: یک بایت کنترلی در خط %n"},
      {u"a quoted cell that never ends",
       u"خانه‌ای در گیومه که بسته نمی‌شود"},
      {u"text after a quoted cell's closing quote",
       u"متنی پس از گیومه پایانی یک خانه"},
      {u"more than %n columns",
       u"بیش از %n ستون"},
      {u"the file is empty",
       u"پرونده خالی است"},
      {u"a second %1 column",
       u"ستون «%2» دوباره آمده است"},
      {u"no header row naming a category and a keyword column (category, keyword and optionally english, or their Persian names)",
       u"سطر نخست ستون دسته و ستون کلیدواژه را نام نمی‌برد (دسته، کلیدواژه و در صورت نیاز انگلیسی، یا category، keyword و english)"},
      {u"a keyword holds a line break, a control character or a direction control",
       u"کلیدواژه‌ای شکست خط، نویسه کنترلی یا نویسه کنترل جهت دارد"},
      {u"{title} twice in one keyword",
       u"{title} دو بار در یک کلیدواژه"},
      {u"an unknown placeholder in '%1': only {title} is one",
       u"جای‌نگهدار ناشناخته در «%1»: تنها {title} جای‌نگهدار است"},
      {u"an empty category",
       u"دسته خالی"},
      {u"a category name holds a line break, a control character or a direction control",
       u"نام دسته‌ای شکست خط، نویسه کنترلی یا نویسه کنترل جهت دارد"},
      {u"a category name longer than %n characters",
       u"نام دسته‌ای بلندتر از %n حرف"},
      {u"an English name is Latin letters, digits, spaces and marks other than ','",
       u"نام انگلیسی تنها حروف لاتین، رقم، فاصله و نشانه‌ها جز «,» است"},
      {u"an English name of digits alone would be read as an index",
       u"نام انگلیسی که تنها رقم باشد شماره دسته خوانده می‌شود"},
      {u"a second English name for the category",
       u"نام انگلیسی دوم برای یک دسته"},
      {u"two categories named '%1'",
       u"دو دسته با نام «%1»"},
      {u"more than %n keywords",
       u"بیش از %n کلیدواژه"},
      {u"no keyword cell (the header has %n columns to it)",
       u"خانه کلیدواژه نیست (سطر نخست تا آن %n ستون دارد)"},
      {u"more than %n categories",
       u"بیش از %n دسته"},
      {u"'%1' and '%2' differ only in yeh, kaf or a zero-width non-joiner, and choosing a category by its name could not tell them apart",
       u"«%1» و «%2» تنها در ی، ک یا نیم‌فاصله فرق دارند و انتخاب دسته با نامش آنها را از هم جدا نمی‌کند"},
      {u"no category: the file has its header row alone",
       u"هیچ دسته‌ای نیست: پرونده تنها سطر نخست را دارد"},
  }};
  // clang-format on
  return kWordings[static_cast<std::size_t>(fault)];
}

// Rows keep the order of SiteWords, as the value is the index. They are clauses that SiteSentence
// joins with "; ", so they take no full stop and no capital but a name's. Both languages are
// filled from the same lists, so a mark must mean the same in each: numbers 5, 2, 1 make "5 tags,
// 2 added, 1 taken off". The first row is "%1" alone and adds no words to the text it is given.
// The limit of 100 posts a page is written out, as a figure in English and a word in Persian, and
// does not follow kItemsPerPage.
FaultWording SiteWording(SiteWords words) {
  using enum SiteWords;
  // One line a language: clang-format breaks Persian literals by bytes,
  // differently each run.
  // clang-format off
  static constexpr std::array<FaultWording, static_cast<std::size_t>(kCount)> kWordings{{
      {u"%1", u"%1"},
      {u"nothing was changed", u"چیزی تغییر نکرد"},
      {u"the site refused the user (%1)", u"سایت کاربر را نپذیرفت (%1)"},
      {u"no such post on the site (%1); check its id", u"چنین نوشته‌ای در سایت نیست (%1)؛ شناسه‌اش را بررسی کنید"},
      {u"the site would not give it (%1); the user must be able to edit it", u"سایت آن را نداد (%1)؛ کاربر باید بتواند آن را ویرایش کند"},
      {u"the site's answer is not JSON (%1)", u"پاسخ سایت JSON نیست (%1)"},
      {u"the site's answer is not a post's (it needs a raw title and a list of tag ids)", u"پاسخ سایت پاسخ یک نوشته نیست (عنوان خام و فهرست شناسه‌های تگ را ندارد)"},
      {u"no tag is left for WordPress (every tag was left out); the post is left as it was", u"تگی برای وردپرس نماند (همه تگ‌ها کنار گذاشته شدند)؛ نوشته همان‌طور که بود ماند"},
      {u"looking tags up failed (%1)", u"جست‌وجوی تگ‌ها ناکام ماند (%1)"},
      {u"the site's answer to looking tags up is not what WordPress gives (tags with whole-number ids, of the slugs asked for)", u"پاسخ سایت به جست‌وجوی تگ‌ها آن چیزی نیست که وردپرس می‌دهد (تگ‌هایی با شناسه عدد درست، از نامک‌های خواسته‌شده)"},
      {u"looking tags up by their spellings failed (%1)", u"جست‌وجوی تگ‌ها به نوشتارهای دیگرشان ناکام ماند (%1)"},
      {u"the site's answer to looking tags up by their spellings is not what WordPress gives (tags with whole-number ids, names and counts)", u"پاسخ سایت به جست‌وجوی تگ‌ها به نوشتارهای دیگرشان آن چیزی نیست که وردپرس می‌دهد (تگ‌هایی با شناسه عدد درست، نام و شمار)"},
      {u"making tag '%1' failed (%2)", u"ساختن تگ «%1» ناکام ماند (%2)"},
      {u"making tags failed (%1)", u"ساختن تگ‌ها ناکام ماند (%1)"},
      {u"the site's answer to making tags is not what WordPress gives (tags with whole-number ids)", u"پاسخ سایت به ساختن تگ‌ها آن چیزی نیست که وردپرس می‌دهد (تگ‌هایی با شناسه عدد درست)"},
      {u"the site's answer to making tags is not what WordPress gives (an answer for each tag)", u"پاسخ سایت به ساختن تگ‌ها آن چیزی نیست که وردپرس می‌دهد (پاسخی برای هر تگ)"},
      {u"none of its tags is on the site; the post is left as it was", u"هیچ‌یک از تگ‌هایش در سایت نیست؛ نوشته همان‌طور که بود ماند"},
      {u"none of its tags could be made; the post is left as it was", u"هیچ‌یک از تگ‌هایش ساخته نشد؛ نوشته همان‌طور که بود ماند"},
      {u"stopped; the post is left as it was", u"متوقف شد؛ نوشته همان‌طور که بود ماند"},
      {u"updating its tags failed (%1)", u"به‌روزرسانی تگ‌هایش ناکام ماند (%1)"},
      {u"the site's answer to the update does not show the tags sent (%1); check the post's tags on the site", u"پاسخ سایت به به‌روزرسانی، تگ‌های فرستاده را نشان نمی‌دهد (%1)؛ تگ‌های نوشته را در سایت بررسی کنید"},
      {u"tags made that are on no post: %1", u"تگ‌هایی که ساخته شدند و روی هیچ نوشته‌ای نیستند: %1"},
      {u"tags the site may have made: %1", u"تگ‌هایی که شاید سایت ساخته باشد: %1"},
      {u"%n tags, %m added", u"%n تگ، %m افزوده"},
      {u"%n tags, %m added, %k taken off", u"%n تگ، %m افزوده، %k برداشته"},
      {u"%n tags, already there", u"%n تگ، از پیش روی نوشته بود"},
      {u"stopped", u"متوقف شد"},
      {u"stopped while reading the site's pages", u"هنگام خواندن صفحه‌های سایت متوقف شد"},
      {u"the site's list of tags is not what WordPress gives (tags with whole-number ids, names, slugs and counts, and the count of pages its count of tags fills)", u"فهرست تگ‌های سایت آن چیزی نیست که وردپرس می‌دهد (تگ‌هایی با شناسه عدد درست، نام، نامک و شمار، و شمار صفحه‌هایی که شمار تگ‌هایش پر می‌کند)"},
      {u"the site's list of posts is not what WordPress gives (posts with whole-number ids and lists of tag ids, and the count of pages its count of posts fills)", u"فهرست نوشته‌های سایت آن چیزی نیست که وردپرس می‌دهد (نوشته‌هایی با شناسه عدد درست و فهرست شناسه‌های تگ، و شمار صفحه‌هایی که شمار نوشته‌هایش پر می‌کند)"},
      {u"reading the site's pages failed (%1)", u"خواندن صفحه‌های سایت ناکام ماند (%1)"},
      {u"the user may not manage tags (an editor or an administrator may); nothing was changed", u"این کاربر نمی‌تواند تگ‌ها را مدیریت کند (ویرایشگر یا مدیر می‌تواند)؛ چیزی تغییر نکرد"},
      {u"the site would not say which types of posts take tags (%1); nothing was changed", u"سایت نگفت کدام گونه‌های نوشته تگ می‌گیرند (%1)؛ چیزی تغییر نکرد"},
      {u"the site would not list its %1 (%2): their merged tags stay on them", u"سایت فهرست %1 خود را نداد (%2): تگ‌های یکی‌شدنی روی آنها می‌ماند"},
      {u"the site's list of posts is not what WordPress gives (posts with whole-number ids and lists of tag ids, at most 100 a page, no more than it counts)", u"فهرست نوشته‌های سایت آن چیزی نیست که وردپرس می‌دهد (نوشته‌هایی با شناسه عدد درست و فهرست شناسه‌های تگ، در هر صفحه دست بالا صد، نه بیش از آنچه می‌شمارد)"},
      {u"the site kept a merged tag on it after its update", u"سایت پس از به‌روزرسانی، تگ یکی‌شدنی را روی آن نگه داشت"},
      {u"the tag it was to be merged into, %n '%1', is no longer on the site: its group was not merged", u"تگی که باید در آن یکی می‌شد، %n «%1»، دیگر در سایت نیست: گروهش یکی نشد"},
      {u"the site's answer is not WordPress's", u"پاسخ سایت پاسخ وردپرس نیست"},
      {u"a tag it was to be merged into was deleted meanwhile, and putting its own tags back failed (%1)", u"تگی که باید در آن یکی می‌شد در این میان پاک شد، و بازگرداندن تگ‌های خود نوشته ناکام ماند (%1)"},
      {u"a tag it was to be merged into was deleted meanwhile: its tags were put back", u"تگی که باید در آن یکی می‌شد در این میان پاک شد: تگ‌های نوشته بازگردانده شد"},
      {u"a post that could not be changed carries it", u"نوشته‌ای که تغییر نکرد آن را دارد"},
      {u"the site would not give its count of posts (%1)", u"سایت شمار نوشته‌های آن را نداد (%1)"},
      {u"WordPress counts %n published posts with it that no listing showed", u"وردپرس %n نوشته منتشرشده با آن می‌شمارد که هیچ فهرستی نشان نداد"},
      {u"post %n (%1) still carries it", u"نوشته %n (%1) هنوز آن را دارد"},
      {u"the site would not list its %1 to show what carries it (%2)", u"سایت فهرست %1 خود را نداد تا نشان دهد چه چیزی آن را دارد (%2)"},
      {u"WordPress counts %n published posts with it, %m of which the site lists", u"وردپرس %n نوشته منتشرشده با آن می‌شمارد و سایت %m تا از آنها را فهرست می‌کند"},
      {u"the site would not delete it", u"سایت آن را پاک نکرد"},
      {u"the site's Lumora plugin did not delete the merged tags (%1); every post carries the kept tags: run again to finish", u"افزونه Lumora سایت تگ‌های یکی‌شدنی را پاک نکرد (%1)؛ همه نوشته‌ها تگ‌های نگه‌داشته را دارند: برای پایان کار دوباره اجرا کنید"},
      {u"the tag it was to be merged into is no longer on the site", u"تگی که باید در آن یکی می‌شد دیگر در سایت نیست"},
      {u"the site's database did not answer the check", u"پایگاه داده سایت به بررسی پاسخ نداد"},
      {u"the site kept it", u"سایت آن را نگه داشت"},
      {u"still carried by %n objects: %1", u"هنوز %n چیز آن را دارند: %1"},
      {u"the site's Lumora plugin did not say it deleted it", u"افزونه Lumora سایت نگفت که آن را پاک کرده است"},
  }};
  // clang-format on
  return kWordings[static_cast<std::size_t>(words)];
}

// Goes through the wording once, copying characters and putting values in place of marks. Values
// go straight into the result and are not scanned, so a tag named "%n" comes out as it is. "%n
// tags, %m added" with 12 and 3 gives "12 tags, 3 added"; with persian set the same numbers come
// out in Persian digits.
std::u16string Worded(std::u16string_view wording, std::span<const std::size_t> numbers,
                      std::span<const std::u16string> texts, bool persian, bool isolate) {
  // A letter's place here is its value's index: n, m and k take numbers 0, 1 and 2, and the digits
  // 1 and 2 take texts 0 and 1. A wording with a fourth number needs a letter added here. No
  // character may stand in both strings, or one mark would write a number and a text.
  static constexpr std::u16string_view kNumbers = u"nmk", kTexts = u"12";
  std::u16string text;
  for (std::size_t i = 0; i < wording.size(); ++i) {
    // After the last character this is a null, which neither string holds, so a "%" that ends the
    // wording is copied as it stands.
    const char16_t next = i + 1 < wording.size() ? wording[i + 1] : u'\0';
    const std::size_t number = kNumbers.find(next), place = kTexts.find(next);
    // A "%" before any other character is plain text and needs no escape: "100% of" keeps its
    // sign.
    if (wording[i] != u'%' ||
        (number == std::u16string_view::npos && place == std::u16string_view::npos)) {
      text += wording[i];
      continue;
    }
    // Steps onto the mark's letter; the loop's own step then passes it.
    ++i;
    // The string that does not hold the letter gave npos, the largest std::size_t, so this test or
    // the one for texts fails by itself and no else is needed. The same tests drop a mark whose
    // value was not given: it writes nothing, and the words around it stay.
    if (number < numbers.size()) {
      if (persian) {
        text.append(PersianNumber(numbers[number]));
      } else {
        const std::string digits = std::to_string(numbers[number]);
        // The digits are ASCII, so each char widens to the char16_t of the same digit.
        text.append(digits.begin(), digits.end());
      }
    }
    if (place < texts.size()) {
      // U+2068 and U+2069 open and close an isolate: the text takes its direction from its own
      // first strong letter and does not reorder the Persian around it, as "HTTP 403" in the
      // middle of a sentence could. The two must stay paired, so both hang on the same condition.
      // Numbers get no isolate.
      if (persian && isolate) text += u'\u2068';
      text.append(texts[place]);
      if (persian && isolate) text += u'\u2069';
    }
  }
  return text;
}

std::u16string PersianNumber(std::size_t number) {
  std::u16string digits;
  // The body runs before the test, so 0 gives one digit and not an empty string. Digits come last
  // first and go in at the front: 305 gives 5, then 0, then 3, and reads ۳۰۵.
  do {
    // U+06F0 to U+06F9 are the Persian digits 0 to 9 in a row, so adding the digit finds its
    // character. The sum is wider than char16_t, hence the cast.
    digits.insert(digits.begin(), static_cast<char16_t>(u'\u06F0' + number % 10));
    number /= 10;
  } while (number > 0);
  return digits;
}

// A negative tags or changed means that the line has nothing to say of it. Negative tags leave out
// both later parts, so 120 characters, -1 tags and 3 changed give the characters alone; a negative
// changed leaves out its own part. Zero is a count like any other and is written. Each part after
// the first brings its comma with it, so none is left hanging at the end.
std::u16string CountText(std::size_t characters, long tags, long changed,
                         std::u16string_view destination) {
  std::u16string text = PersianNumber(characters) + kCharactersWord;
  if (tags >= 0) {
    // The test above must come before the cast: -1 as std::size_t would be written as a huge
    // number.
    text.append(kListComma).append(PersianNumber(static_cast<std::size_t>(tags))).append(kTagsWord);
  }
  // destination is used in this part alone, so without it the line does not name where the tags
  // go.
  if (tags >= 0 && changed >= 0) {
    text.append(kListComma)
        .append(PersianNumber(static_cast<std::size_t>(changed)))
        .append(kChangedForWords)
        .append(destination)
        .append(kChangedWord);
  }
  return text;
}

std::u16string AddedText(std::size_t added, std::size_t shortened, std::size_t leftOut) {
  // The three numbers are written even when they are 0, in the order of the parameters. These
  // share one type, so the compiler would not notice two of them swapped. No space or comma is
  // added here: the fixed words must bring their own.
  return PersianNumber(added) + kAddedWords + PersianNumber(shortened) + kShortenedWords +
         PersianNumber(leftOut) + kLeftOutWords;
}

std::u16string NotPutOnText(std::size_t count, bool existingOnly) {
  // existingOnly changes the words after the number and not the number. A count of 0 is worded
  // too, so a caller that wants no line for it must test first.
  return PersianNumber(count) + (existingOnly ? kNotOnSiteWords : kNotMadeWords);
}

std::u16string OtherSpellingText(std::size_t count) {
  // Persian keeps a noun singular after a number, so the same words serve 1 and 20.
  return PersianNumber(count) + kOtherSpellingWords;
}

std::u16string ListReadText(std::u16string_view encoding, std::size_t categories) {
  // The fixed words are made a string first, so that the rest can be appended to it in reading
  // order. encoding goes in as given, between the two fixed pieces, while the count of categories
  // is turned into Persian digits.
  return std::u16string(kListReadWords)
      .append(encoding)
      .append(kListReadEndWords)
      .append(PersianNumber(categories))
      .append(kCategoriesWord);
}

}  // namespace lumora
