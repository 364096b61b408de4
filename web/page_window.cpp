// The page as the Add command's front end, compiled to WebAssembly: every
// operation is a call into the page's script, which reads or writes the DOM.
// The Add command itself, with its checks, messages and focus moves, is the
// core's, as in the Windows program and lumora-tags; so are the page's texts.
#include <string>
#include <string_view>
#include <vector>

#include "core/add_command.h"
#include "core/catalogue.h"
#include "core/pipeline.h"
#include "core/texts.h"

#define PAGE_IMPORT(name) __attribute__((import_module("page"), import_name(name)))
#define PAGE_EXPORT(name) __attribute__((export_name(name)))

extern "C" {
PAGE_IMPORT("titleLength") int PageTitleLength();
PAGE_IMPORT("copyTitle") void PageCopyTitle(char16_t* into);
PAGE_IMPORT("separatorLength") int PageSeparatorLength();
PAGE_IMPORT("copySeparator") void PageCopySeparator(char16_t* into);
PAGE_IMPORT("selectedCount") int PageSelectedCount();
PAGE_IMPORT("isSelected") int PageIsSelected(int row);
PAGE_IMPORT("persianLetters") int PagePersianLetters();
PAGE_IMPORT("forWordPress") int PageForWordPress();
// `changed`: tags the WordPress profile changed, shortened or left out (of
// them `shortened` and `leftOut`); -1 without it.
PAGE_IMPORT("setOutput")
void PageSetOutput(const char16_t* text, int length, int tags, int changed, int shortened,
                   int leftOut);
PAGE_IMPORT("showMessage") void PageShowMessage(const char16_t* text, int length, int exclamation);
PAGE_IMPORT("focusTitle") void PageFocusTitle();
PAGE_IMPORT("focusSeparator") void PageFocusSeparator();
PAGE_IMPORT("focusCategoryList") void PageFocusCategoryList();
}

namespace {

// The names of the last Add's tags, for a script that puts them somewhere
// (the WordPress panel), and the last sentence a script asked for.
std::vector<std::u16string> lastNames;
std::u16string sentence;

std::u16string Read(int (*length)(), void (*copy)(char16_t*)) {
  std::u16string text(static_cast<std::size_t>(length()), u'\0');
  if (!text.empty()) copy(text.data());
  return text;
}

class PageFrontEnd final : public lumora::FrontEnd {
 public:
  std::u16string TitleText() override { return Read(PageTitleLength, PageCopyTitle); }
  std::u16string SeparatorText() override { return Read(PageSeparatorLength, PageCopySeparator); }
  int SelectedCount() override { return PageSelectedCount(); }
  bool IsSelected(int categoryIndex) override { return PageIsSelected(categoryIndex) != 0; }
  void SetOutputText(std::u16string_view text) override {
    PageSetOutput(text.data(), static_cast<int>(text.size()), 0, -1, 0, 0);
  }
  // The page's own choices: Persian letters and WordPress.
  void AddChoices(lumora::TagRequest& request) override {
    request.persianLetters = PagePersianLetters() != 0;
    if (PageForWordPress() != 0) request.destination = lumora::Destination::WordPress;
  }
  lumora::ProfileMaker MakerFor(lumora::Destination destination) override {
    return lumora::ProfileMakerOf(destination);
  }
  void ShowTags(std::u16string_view text, const lumora::TagResult& result) override {
    lastNames.assign(result.tags.size(), {});
    for (std::size_t i = 0; i < result.tags.size(); ++i) {
      lumora::WriteName(result.tags[i],
                        [&](std::u16string_view piece) { lastNames[i].append(piece); });
    }
    const lumora::TagCounts& counts = result.counts;
    const bool wordPress = PageForWordPress() != 0 && !text.empty();
    PageSetOutput(
        text.data(), static_cast<int>(text.size()), static_cast<int>(result.tags.size()),
        wordPress ? static_cast<int>(counts.changed + counts.shortened + counts.leftOut) : -1,
        static_cast<int>(counts.shortened), static_cast<int>(counts.leftOut));
  }
  void ShowMessage(std::u16string_view text, lumora::MessageIcon icon) override {
    PageShowMessage(text.data(), static_cast<int>(text.size()),
                    icon == lumora::MessageIcon::Exclamation ? 1 : 0);
  }
  void FocusTitle() override { PageFocusTitle(); }
  void FocusSeparator() override { PageFocusSeparator(); }
  void FocusCategoryList() override { PageFocusCategoryList(); }
};

}  // namespace

extern "C" {

// One press of the Add button.
PAGE_EXPORT("add") void Add() {
  lastNames.clear();
  PageFrontEnd frontEnd;
  lumora::RunAddCommand(frontEnd);
}

// The last Add's tags by name (none after a failed check).
PAGE_EXPORT("nameCount") int NameCount() { return static_cast<int>(lastNames.size()); }
PAGE_EXPORT("name") const char16_t* Name(int i) {
  return lastNames[static_cast<std::size_t>(i)].data();
}
PAGE_EXPORT("nameLength") int NameLength(int i) {
  return static_cast<int>(lastNames[static_cast<std::size_t>(i)].size());
}

// Sentences with numbers, worded by the core; each stands until the next.
PAGE_EXPORT("countText") const char16_t* CountText(int characters, int tags, int changed) {
  sentence = lumora::CountText(static_cast<std::size_t>(characters), tags, changed);
  return sentence.data();
}
PAGE_EXPORT("addedText") const char16_t* AddedText(int added, int shortened, int leftOut) {
  sentence = lumora::AddedText(static_cast<std::size_t>(added), static_cast<std::size_t>(shortened),
                               static_cast<std::size_t>(leftOut));
  return sentence.data();
}
PAGE_EXPORT("sentenceLength") int SentenceLength() { return static_cast<int>(sentence.size()); }

PAGE_EXPORT("categoryCount") int CategoryCount() { return lumora::kCategoryCount; }

PAGE_EXPORT("displayText") const char16_t* DisplayText(int row) {
  return lumora::DisplayText(row).data();
}

PAGE_EXPORT("displayTextLength") int DisplayTextLength(int row) {
  return static_cast<int>(lumora::DisplayText(row).size());
}

// The built-in texts, which the page places by name.
PAGE_EXPORT("textCount") int TextCount() { return static_cast<int>(lumora::NamedTexts().size()); }

PAGE_EXPORT("textName") const char* TextName(int index) {
  return lumora::NamedTexts()[static_cast<std::size_t>(index)].name.data();
}

PAGE_EXPORT("textNameLength") int TextNameLength(int index) {
  return static_cast<int>(lumora::NamedTexts()[static_cast<std::size_t>(index)].name.size());
}

PAGE_EXPORT("text") const char16_t* Text(int index) {
  return lumora::NamedTexts()[static_cast<std::size_t>(index)].text.data();
}

PAGE_EXPORT("textLength") int TextLength(int index) {
  return static_cast<int>(lumora::NamedTexts()[static_cast<std::size_t>(index)].text.size());
}
}
