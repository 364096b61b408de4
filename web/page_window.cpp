// The core as the page and the WordPress panel reach it, compiled to
// WebAssembly: a script writes the title and separator into the module's
// memory, chooses rows and runs the tag pipeline, then reads back the text,
// the names and the counts, or the check that failed. The checks, messages,
// focus moves, tags and texts are the core's, as in the Windows program and
// lumora-tags. The module imports nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/keyword_file.h"
#include "core/pipeline.h"
#include "core/utf8.h"
#include "core/texts.h"
#include "core/wordpress_slug.h"
#include "core/wordpress_tags.h"

#define PAGE_EXPORT(name) __attribute__((export_name(name)))

namespace {

// The request a script writes, and the last run's result.
std::u16string title, separator;
std::vector<int> rows;
std::unique_ptr<lumora::TagPipeline> pipeline;
const lumora::TagResult* result = nullptr;
std::u16string text;
std::vector<std::u16string> names;
// The last sentence a script asked for.
std::u16string sentence;
// A post's tag ids and Lumora's, as the panel writes them, and the tags
// after adding. Ids are whole numbers a double holds exactly.
std::vector<double> tagIds;
std::vector<double> tagsAfter;
// The list in use: the built-in one, or a keyword list a script gave; and
// a keyword file's bytes, as a script writes them or as the list is saved.
std::unique_ptr<const lumora::KeywordList> keywords;
const lumora::Catalogue* catalogue = &lumora::Catalogue::BuiltIn();
std::string fileBytes;

#ifdef LUMORA_PANEL
// The WordPress panel writes for WordPress alone: its module links no other
// destination's rules.
lumora::ProfileMaker MakerOf(lumora::Destination destination) {
  return destination == lumora::Destination::WordPress ? lumora::MakeWordPressProfile
                                                       : lumora::MakePlainProfile;
}
#else
lumora::ProfileMaker MakerOf(lumora::Destination destination) {
  return lumora::ProfileMakerOf(destination);
}
#endif

char16_t* Buffer(std::u16string& into, int length) {
  into.assign(static_cast<std::size_t>(length), u'\0');
  return into.data();
}

}  // namespace

extern "C" {

// Room for the title and the separator, which the script then writes.
PAGE_EXPORT("titleBuffer") char16_t* TitleBuffer(int length) { return Buffer(title, length); }
PAGE_EXPORT("separatorBuffer") char16_t* SeparatorBuffer(int length) {
  return Buffer(separator, length);
}
// A chosen row of the list (the heading row too: a choice without tags).
PAGE_EXPORT("chooseRow") void ChooseRow(int row) { rows.push_back(row); }

// One press of Add: the pipeline run on what was written and chosen, which
// is then cleared. Gives 1 when a check failed, else 0.
PAGE_EXPORT("run") int Run(int persianLetters, int destination, int maxTags) {
  lumora::TagRequest request;
  request.catalogue = catalogue;
  request.separator = separator;
  request.rows = std::move(rows);
  rows.clear();
  request.persianLetters = persianLetters != 0;
  request.destination = static_cast<lumora::Destination>(destination);
  if (maxTags > 0) request.maxTags = static_cast<std::size_t>(maxTags);
  pipeline = std::make_unique<lumora::TagPipeline>(request, MakerOf(request.destination));
  result = &pipeline->Run(title);
  text.clear();
  names.assign(result->tags.size(), {});
  if (result->failed) return 1;
  text = pipeline->Text();
  for (std::size_t i = 0; i < names.size(); ++i) {
    lumora::WriteName(result->tags[i], [&](std::u16string_view piece) { names[i].append(piece); });
  }
  return 0;
}

// The check that failed: its message, its icon and where the focus goes
// (0 the title, 1 the separator, 2 the list).
PAGE_EXPORT("messageText") const char16_t* MessageText() { return result->failed->message.data(); }
PAGE_EXPORT("messageLength") int MessageLength() {
  return static_cast<int>(result->failed->message.size());
}
PAGE_EXPORT("messageExclamation") int MessageExclamation() {
  return result->failed->icon == lumora::MessageIcon::Exclamation ? 1 : 0;
}
PAGE_EXPORT("focus") int Focus() { return static_cast<int>(result->failed->focus); }

// The tags: their text, their names and what the destination did.
PAGE_EXPORT("outputText") const char16_t* OutputText() { return text.data(); }
PAGE_EXPORT("outputLength") int OutputLength() { return static_cast<int>(text.size()); }
PAGE_EXPORT("nameCount") int NameCount() { return static_cast<int>(names.size()); }
PAGE_EXPORT("name") const char16_t* Name(int i) {
  return names[static_cast<std::size_t>(i)].data();
}
PAGE_EXPORT("nameLength") int NameLength(int i) {
  return static_cast<int>(names[static_cast<std::size_t>(i)].size());
}
PAGE_EXPORT("changedCount") int ChangedCount() {
  const lumora::TagCounts& counts = result->counts;
  return static_cast<int>(counts.changed + counts.shortened + counts.leftOut);
}
PAGE_EXPORT("shortenedCount") int ShortenedCount() {
  return static_cast<int>(result->counts.shortened);
}
PAGE_EXPORT("leftOutCount") int LeftOutCount() { return static_cast<int>(result->counts.leftOut); }

// Sentences with numbers, worded by the core; each stands until the next.
PAGE_EXPORT("countText")
const char16_t* CountText(int characters, int tags, int changed, int destination) {
  sentence =
      lumora::CountText(static_cast<std::size_t>(characters), tags, changed,
                        lumora::DestinationWord(static_cast<lumora::Destination>(destination)));
  return sentence.data();
}
PAGE_EXPORT("addedText") const char16_t* AddedText(int added, int shortened, int leftOut) {
  sentence = lumora::AddedText(static_cast<std::size_t>(added), static_cast<std::size_t>(shortened),
                               static_cast<std::size_t>(leftOut));
  return sentence.data();
}
PAGE_EXPORT("notPutOnText") const char16_t* NotPutOnText(int count, int existingOnly) {
  sentence = lumora::NotPutOnText(static_cast<std::size_t>(count), existingOnly != 0);
  return sentence.data();
}
PAGE_EXPORT("sentenceLength") int SentenceLength() { return static_cast<int>(sentence.size()); }

// Putting tags onto a post, for the WordPress panel: how many it may make
// in one batch call, and its tags once Lumora's (the last `lumoras` of the
// ids written) are on.
PAGE_EXPORT("tagsPerBatch") int TagsPerBatch() { return static_cast<int>(lumora::kTagsPerBatch); }
PAGE_EXPORT("tagIdBuffer") double* TagIdBuffer(int count) {
  tagIds.assign(static_cast<std::size_t>(count), 0);
  return tagIds.data();
}
PAGE_EXPORT("tagsAfterAdding") int TagsAfterAdding(int lumoras) {
  std::vector<long long> ids(tagIds.begin(), tagIds.end());
  const auto split = ids.end() - lumoras;
  const std::vector<long long> after =
      lumora::TagsAfterAdding({ids.begin(), split}, {split, ids.end()});
  tagsAfter.assign(after.begin(), after.end());
  return static_cast<int>(tagsAfter.size());
}
PAGE_EXPORT("tagsAfter") const double* TagsAfter() { return tagsAfter.data(); }
// Which of the ids written go on the post (their indexes, in tagsAfter),
// the first `most` of those the site has (0: no limit).
PAGE_EXPORT("tagsToPutOn") int TagsToPutOn(int most) {
  std::vector<long long> ids(tagIds.begin(), tagIds.end());
  const std::vector<std::size_t> kept = lumora::TagsToPutOn(
      ids, most > 0 ? std::optional(static_cast<std::size_t>(most)) : std::nullopt);
  tagsAfter.assign(kept.begin(), kept.end());
  return static_cast<int>(tagsAfter.size());
}
// Each name's slug as WordPress makes it (UTF-8), to look tags up by.
PAGE_EXPORT("nameSlug") const char* NameSlug(int i) {
  fileBytes = lumora::SlugOf(names[static_cast<std::size_t>(i)]).text;
  return fileBytes.data();
}
PAGE_EXPORT("nameSlugLength") int NameSlugLength() { return static_cast<int>(fileBytes.size()); }

// The destinations by name, in the order run() takes them.
PAGE_EXPORT("destinationCount") int DestinationCount() {
  return static_cast<int>(lumora::kDestinationNames.size());
}
PAGE_EXPORT("destinationName") const char* DestinationName(int i) {
  return lumora::kDestinationNames[static_cast<std::size_t>(i)].data();
}
PAGE_EXPORT("destinationNameLength") int DestinationNameLength(int i) {
  return static_cast<int>(lumora::kDestinationNames[static_cast<std::size_t>(i)].size());
}

// The rows of the list in use.
PAGE_EXPORT("categoryCount") int CategoryCount() { return catalogue->size(); }

PAGE_EXPORT("displayText") const char16_t* DisplayText(int row) {
  return catalogue->row(row).display.data();
}

PAGE_EXPORT("displayTextLength") int DisplayTextLength(int row) {
  return static_cast<int>(catalogue->row(row).display.size());
}

// A keyword file: room for its bytes, which the script writes, then read.
// Gives 0 when it was read and its list is now in use, 1 when it has a
// problem (then the sentence, naming row and column; the list in use stays).
PAGE_EXPORT("keywordFileBuffer") char* KeywordFileBuffer(int length) {
  fileBytes.assign(static_cast<std::size_t>(length), '\0');
  return fileBytes.data();
}
PAGE_EXPORT("readKeywords") int ReadKeywords() {
  lumora::KeywordFileRead read = lumora::ReadKeywordFile(fileBytes);
  fileBytes.clear();
  if (!read.list) {
    sentence = lumora::DecodeUtf8(lumora::ProblemText(read.problem)).value_or(u"");
    return 1;
  }
  pipeline.reset();  // it points into the list it ran on
  keywords = std::move(read.list);
  catalogue = &keywords->catalogue();
  return 0;
}
PAGE_EXPORT("keywordProblem") const char16_t* KeywordProblem() { return sentence.data(); }
// How the list in use was read: 0 UTF-8, 1 UTF-16, 2 Windows-1256.
PAGE_EXPORT("keywordsEncoding") int KeywordsEncoding() {
  return keywords ? static_cast<int>(keywords->encoding()) : 0;
}
PAGE_EXPORT("useBuiltInKeywords") void UseBuiltInKeywords() {
  pipeline.reset();
  catalogue = &lumora::Catalogue::BuiltIn();
  keywords.reset();
}
// The list in use as a keyword file (UTF-8).
PAGE_EXPORT("writeKeywordFile") const char* WriteKeywordFile() {
  fileBytes = lumora::KeywordFileText(*catalogue);
  return fileBytes.data();
}
PAGE_EXPORT("keywordFileLength") int KeywordFileLength() {
  return static_cast<int>(fileBytes.size());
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
