// Every built-in text of Lumora's windows and messages, each written once.
// The Windows program, the page and lumora-tags all take them from here.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Who made Lumora and how to reach them.
#define LUMORA_MAKER_NAME u"Lumora Team"
#define LUMORA_CONTACT_EMAIL u"lumora@example.com"
#define LUMORA_WEB_ADDRESS u"www.lumora.example"

namespace lumora {

// The caption of the main window and of every message.
inline constexpr char16_t kApplicationTitle[] = u"Lumora";

// The main window.
inline constexpr char16_t kDetailsFrameText[] = u"مشخصات";
inline constexpr char16_t kInitialSeparator[] = u",";
inline constexpr char16_t kSeparatorLabelText[] = u"جدا کننده تگ ها";
inline constexpr char16_t kTitleLabelText[] = u"عنوان مطلب";
inline constexpr char16_t kSubjectFrameText[] = u"موضوع";
inline constexpr char16_t kAddButtonText[] = u"اضافه کردن";
inline constexpr char16_t kAllBoxText[] = u"همه";
inline constexpr char16_t kAboutButtonText[] = u"درباره ما";
inline constexpr char16_t kHowToUseButtonText[] = u"نحوه استفاده";
// The web address in capitals.
inline constexpr char16_t kWebAddressText[] = u"WWW.LUMORA.EXAMPLE";

// The About window.
inline constexpr char16_t kAboutCaption[] = u"درباره ما";
inline constexpr char16_t kMakerText[] = u"سازنده: " LUMORA_MAKER_NAME;
inline constexpr char16_t kEmailText[] = u"E-mail : " LUMORA_CONTACT_EMAIL;
inline constexpr char16_t kSiteText[] = u"site : " LUMORA_WEB_ADDRESS;
inline constexpr char16_t kMarkText[] = u"Lumora";

// The Help window.
inline constexpr char16_t kHelpCaption[] = u"راهنما استفاده از برنامه";
inline constexpr char16_t kInstructionsText[] =
    u"منظور استفاده ابتدا نامي را که ميخواهيد پس از تگ قرار گيرد را در فيلد \"عنوان مطلب\" وارد "
    u"کرده سپس جدا کننده موردنظر را در فيلد \"جداکننده\" مشخص کنيد. در انتها نيز يکي از دسته هاي "
    u"مورد نياز را از ليست موضوع انتخاب کنيد و دکمه \"اضافه کردن\" را فشار دهيد";
inline constexpr char16_t kCloseButtonText[] = u"بستن";

// The Add command's messages, in the order of its checks.
inline constexpr char16_t kMessageNoTitle[] =
    u"لطفا ابتدا نام برنامه را وارد کرده سپس مجددا تلاش کنيد";
inline constexpr char16_t kMessageNoSeparator[] = u"لطفا فيلد جدا کننده تگ ها را پر کنيد";
inline constexpr char16_t kMessageNoCategory[] = u"لطفا يک موضوع را انتخاب کنيد";

// The page's own controls, which the window does not have.
inline constexpr char16_t kOutputLabelText[] = u"تگ ها";
inline constexpr char16_t kCopyButtonText[] = u"کپی";
inline constexpr char16_t kCopiedText[] = u"کپی شد";
inline constexpr char16_t kPersianLettersText[] = u"حروف فارسی (ی و ک)";
// The page's keyword list buttons.
inline constexpr char16_t kKeywordsLoadText[] = u"بارگذاری فهرست کلیدواژه";
inline constexpr char16_t kKeywordsBuiltInText[] = u"فهرست خود لومورا";
inline constexpr char16_t kKeywordsSaveText[] = u"ذخیره فهرست";
// The destinations the page offers, by the name the pipeline gives them.
inline constexpr char16_t kDestinationLabelText[] = u"مقصد";
inline constexpr char16_t kForPlainText[] = u"متن ساده";
inline constexpr char16_t kForWordPressText[] = u"وردپرس";
inline constexpr char16_t kForHashtagsText[] = u"هشتگ (اینستاگرام، تلگرام، X)";
inline constexpr char16_t kForYouTubeText[] = u"یوتیوب";
inline constexpr char16_t kHashtagsWord[] = u"هشتگ";

// A keyword list's column names in Persian, beside category, keyword and
// english.
inline constexpr char16_t kCategoryColumnText[] = u"\u062F\u0633\u062A\u0647";
inline constexpr char16_t kKeywordColumnText[] =
    u"\u06A9\u0644\u06CC\u062F\u0648\u0627\u0698\u0647";
inline constexpr char16_t kEnglishColumnText[] = u"\u0627\u0646\u06AF\u0644\u06CC\u0633\u06CC";

// Pieces of the sentences that hold numbers (below).
inline constexpr char16_t kCharactersWord[] = u" حرف";
inline constexpr char16_t kListComma[] = u"، ";
inline constexpr char16_t kTagsWord[] = u" تگ";
inline constexpr char16_t kChangedForWords[] = u" تگ برای ";  // then the destination
inline constexpr char16_t kChangedWord[] = u" تغییر کرد";
inline constexpr char16_t kAddedWords[] = u" تگ افزوده شد؛ ";
inline constexpr char16_t kShortenedWords[] = u" تگ کوتاه شد و ";
inline constexpr char16_t kLeftOutWords[] = u" تگ کنار گذاشته شد.";
// Tags a WordPress site did not have and did not make: the user may not
// make tags, or the site keeps to the tags it has.
inline constexpr char16_t kNotMadeWords[] = u" تگ ساخته نشد.";
inline constexpr char16_t kNotOnSiteWords[] = u" تگ در سایت نبود.";
inline constexpr char16_t kNoTagPutOnText[] = u"هیچ تگی روی نوشته گذاشته نشد.";
// Tags the site had in another spelling (Arabic letters, other digits, a
// space for a non-joiner), put on instead of made.
inline constexpr char16_t kOtherSpellingWords[] =
    u" تگ به نوشتار دیگری در سایت بود و همان گذاشته شد.";

// What can be wrong with a keyword file, each worded in English (for
// lumora-tags) and in Persian (for the page and a Persian admin).
enum class KeywordFault : unsigned char {
  kNone,
  kTooLarge,
  kWrittenTooLarge,
  kOddUtf16,
  kBrokenUtf16,
  kMalformedMarkedUtf8,
  kMalformedUtf8,
  kControlByte,
  kQuotedCellNeverEnds,
  kTextAfterQuote,
  kTooManyColumns,
  kEmpty,
  kSecondColumn,
  kNoHeader,
  kControlInKeyword,
  kTitleTwice,
  kUnknownPlaceholder,
  kEmptyCategory,
  kControlInName,
  kLongName,
  kEnglishLetters,
  kEnglishDigits,
  kSecondEnglish,
  kTwoCategoriesNamed,
  kTooManyKeywords,
  kNoKeywordCell,
  kTooManyCategories,
  kNamesAlike,
  kHeaderAlone,
  kCount
};

// A fault's sentence: %n and %m stand for its numbers, %1 and %2 for the
// texts it names.
struct FaultWording {
  std::u16string_view english, persian;
};
FaultWording KeywordFaultWording(KeywordFault fault);

// A wording with its %n and %m filled by numbers and its %1 and %2 by
// texts: in English with ASCII digits and the texts as they are; in
// Persian with Persian digits, and each text isolated (FSI ... PDI) where
// `isolate` asks, so that a text in the other direction keeps its place.
std::u16string Worded(std::u16string_view wording, std::span<const std::size_t> numbers,
                      std::span<const std::u16string> texts, bool persian, bool isolate = false);

// What the core says of a WordPress site and its answers (the tagger, the
// page reader, the lister and the merger), each worded in English (for
// lumora-tags) and in Persian (for a Persian admin). %1 and %2 are texts:
// what the site said ("HTTP 403 code: its message", as it said it), a
// tag's name, a type of post; %n and %m numbers.
enum class SiteWords : unsigned char {
  kGiven,  // the front end's own words, as they are
  kNothingChanged,
  kRefusedUser,
  kNoSuchPost,
  kPostNotGiven,
  kNotJson,
  kNotAPost,
  kNoTagLeft,
  kLookupFailed,
  kLookupWrong,
  kSpellingsFailed,
  kSpellingsWrong,
  kMakingTagFailed,
  kMakingFailed,
  kMakingWrongIds,
  kMakingWrongCount,
  kNoneOnSite,
  kNoneMade,
  kStoppedPostLeft,
  kUpdateFailed,
  kUpdateNotShown,
  kMadeOnNoPost,
  kMaybeMade,
  kDone,
  kDoneReplaced,
  kAlreadyThere,
  kStopped,
  kStoppedReading,
  kTagsListWrong,
  kPostsListWrong,
  kPagesFailed,
  kMayNotManage,
  kNoTypes,
  kTypeNotListed,
  kMergedListWrong,
  kKeptMergedTag,
  kKeptTagGone,
  kAnswerNotWordPress,
  kPutBackFailed,
  kPutBack,
  kCarriedByLeftPost,
  kNoCount,
  kCountedUnlisted,
  kStillOnPost,
  kTypeNotListedForTag,
  kCountedSomeListed,
  kWouldNotDelete,
  kPluginDidNotDelete,
  kKeptTagNotOnSite,
  kDatabaseDidNotAnswer,
  kSiteKeptIt,
  kCarriedBy,
  kPluginSilent,
  kCount
};
FaultWording SiteWording(SiteWords words);

// Where a problem is: "row 3, column 2: " and "سطر ۳، ستون ۲: ".
inline constexpr char16_t kRowWord[] = u"row ";
inline constexpr char16_t kColumnWords[] = u", column ";
inline constexpr char16_t kPersianRowWord[] = u"سطر ";
inline constexpr char16_t kPersianColumnWords[] = u"، ستون ";

// The page's words on a keyword list it read, and on one it had kept.
inline constexpr char16_t kListReadWords[] = u"فهرست با رمزگذاری ";  // then its name
inline constexpr char16_t kListReadEndWords[] = u" خوانده شد: ";     // then the count
inline constexpr char16_t kCategoriesWord[] = u" دسته";
inline constexpr char16_t kListNotKeptText[] =
    u"فهرست در حافظه مرورگر جا نشد و تنها تا بسته شدن صفحه به کار "
    u"می‌رود.";
inline constexpr char16_t kKeptListDroppedText[] =
    u"فهرست ذخیره‌شده دیگر پذیرفته نیست و فهرست خود "
    u"لومورا "
    u"به "
    u"کار "
    u"رفت: ";

// A text with the name a front end knows it by ("add-button").
struct NamedText {
  std::string_view name;
  std::u16string_view text;
};

// Every text above by name, for a front end that places texts by name.
std::span<const NamedText> NamedTexts();

// A number in Persian digits (۲۴), as Persian sentences write numbers.
std::u16string PersianNumber(std::size_t number);

// The page's count under the output: "۱۲ حرف", then "، ۳ تگ" when the tags of
// an Add are known, then "، ۲ تگ برای وردپرس تغییر کرد" when a destination
// (here WordPress, its name in the sentence) changed some (a negative number:
// not said).
std::u16string CountText(std::size_t characters, long tags, long changed,
                         std::u16string_view destination);

// The panel's status after Add: how many tags were added, shortened and
// left out.
std::u16string AddedText(std::size_t added, std::size_t shortened, std::size_t leftOut);

// "۳ تگ ساخته نشد." (not made) or "۳ تگ در سایت نبود." (not on the site).
std::u16string NotPutOnText(std::size_t count, bool existingOnly);

// "۲ تگ به نوشتار دیگری در سایت بود و همان گذاشته شد."
std::u16string OtherSpellingText(std::size_t count);

// "فهرست با رمزگذاری UTF-8 خوانده شد: ۱۲ دسته"
std::u16string ListReadText(std::u16string_view encoding, std::size_t categories);

}  // namespace lumora
