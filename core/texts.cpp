#include "core/texts.h"

#include <array>

namespace lumora {

std::span<const NamedText> NamedTexts() {
  static constexpr std::array<NamedText, 35> kTexts{{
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
  }};
  return kTexts;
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

}  // namespace lumora
