#include "core/texts.h"

#include <array>

namespace lumora {

std::span<const NamedText> NamedTexts() {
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

std::u16string PersianNumber(std::size_t number) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'\u06F0' + number % 10));
    number /= 10;
  } while (number > 0);
  return digits;
}

std::u16string CountText(std::size_t characters, long tags, long changed,
                         std::u16string_view destination) {
  std::u16string text = PersianNumber(characters) + kCharactersWord;
  if (tags >= 0) {
    text.append(kListComma).append(PersianNumber(static_cast<std::size_t>(tags))).append(kTagsWord);
  }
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
  return PersianNumber(added) + kAddedWords + PersianNumber(shortened) + kShortenedWords +
         PersianNumber(leftOut) + kLeftOutWords;
}

std::u16string NotPutOnText(std::size_t count, bool existingOnly) {
  return PersianNumber(count) + (existingOnly ? kNotOnSiteWords : kNotMadeWords);
}

std::u16string OtherSpellingText(std::size_t count) {
  return PersianNumber(count) + kOtherSpellingWords;
}

std::u16string ListReadText(std::u16string_view encoding, std::size_t categories) {
  return std::u16string(kListReadWords)
      .append(encoding)
      .append(kListReadEndWords)
      .append(PersianNumber(categories))
      .append(kCategoriesWord);
}

}  // namespace lumora
