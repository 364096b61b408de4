#include "core/texts.h"

#include <array>

namespace lumora {

std::span<const NamedText> NamedTexts() {
  static constexpr std::array<NamedText, 22> kTexts{{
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
  }};
  return kTexts;
}

}  // namespace lumora
