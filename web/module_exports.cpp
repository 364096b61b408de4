// The core as the page and the WordPress plugin reach it, compiled to
// WebAssembly: a script writes the title and separator into the module's
// memory, chooses rows and runs the tag pipeline, then reads back the text,
// the names and the counts, or the check that failed; the plugin's scripts
// also carry the requests of the core's tagger, in JSON. The checks,
// messages, focus moves, tags, texts and every publishing decision are the
// core's, as in the Windows program and lumora-tags. The module imports
// nothing.
#ifdef LUMORA_PANEL
#include <rapidjson/document.h>
#endif

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue.h"
#include "core/duplicate_tags.h"
#include "core/keyword_file.h"
#include "core/pipeline.h"
#include "core/post_tagger.h"
#include "core/texts.h"
#include "core/utf8.h"
#include "core/wordpress_slug.h"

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

#ifdef LUMORA_PANEL
// The tagger the plugin's scripts carry, and the JSON they exchange with it:
// what a script writes (the tagging asked for, or the answers), and what
// it reads back (the requests, or the outcome).
std::unique_ptr<lumora::WordPressTagging> tagging;
std::unique_ptr<lumora::PostTagger> tagger;
std::string scriptJson;
std::string moduleJson;

using Json = rapidjson::Value;

// What a script wrote, parsed as the core parses a site's answers: without
// recursion and with its UTF-8 checked.
rapidjson::Document ScriptDocument() {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
      scriptJson.data(), scriptJson.size());
  return document;
}

// A member of an object; nothing when it lacks it.
const Json* At(const Json& object, const char* name) {
  const auto found = object.FindMember(name);
  return found == object.MemberEnd() ? nullptr : &found->value;
}
std::string StringAt(const Json& object, const char* name) {
  const Json* value = At(object, name);
  return value != nullptr && value->IsString()
             ? std::string(value->GetString(), value->GetStringLength())
             : std::string();
}
long long NumberAt(const Json& object, const char* name) {
  const Json* value = At(object, name);
  return value != nullptr && value->IsInt64() ? value->GetInt64() : 0;
}
bool TrueAt(const Json& object, const char* name) {
  const Json* value = At(object, name);
  return value != nullptr && value->IsTrue();
}

void AppendString(std::string& json, std::string_view utf8) {
  lumora::AppendJsonString(json, lumora::DecodeUtf8(utf8).value_or(u""));
}

// What the core says of a site, in Persian for a Persian admin, else in
// English (useLanguage).
bool persianSentences = false;
void AppendSentence(std::string& json, const lumora::SiteSentence& said) {
  if (persianSentences) {
    lumora::AppendJsonString(json, said.Persian());
  } else {
    AppendString(json, said.English());
  }
}
// `[...]`: each item as `append` writes it.
template <typename Items, typename Append>
void AppendList(std::string& json, const Items& items, Append append) {
  json += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) json += ',';
    first = false;
    append(item);
  }
  json += ']';
}
void AppendNames(std::string& json, const std::vector<std::u16string>& names) {
  AppendList(json, names,
             [&](const std::u16string& name) { lumora::AppendJsonString(json, name); });
}
template <typename Number>
void AppendNumbers(std::string& json, const std::vector<Number>& numbers) {
  AppendList(json, numbers, [&](Number number) { json += std::to_string(number); });
}

// `"name":` after the members before it (`first`: none).
void Key(std::string& json, const char* name, bool first = false) {
  if (!first) json += ',';
  json += '"';
  json += name;
  json += "\":";
}

// The requests last written, which the script's answers are judged against
// as they come (answerGoesOn).
std::span<const lumora::SiteRequest> pending;

// `{"requests":[...],` : a conversation's requests to send now.
void WriteRequests(std::span<const lumora::SiteRequest> requests) {
  pending = requests;
  std::string& json = moduleJson;
  json = "{\"requests\":[";
  bool first = true;
  for (const lumora::SiteRequest& request : requests) {
    if (!first) json += ',';
    first = false;
    json += '{';
    Key(json, "step", true);
    AppendString(json, lumora::StepName(request.step));
    Key(json, "method");
    AppendString(json, request.method);
    // A path under the REST root, as the editor's apiFetch takes it.
    Key(json, "path");
    AppendString(json, "/" + request.route + (request.query.empty() ? "" : "?") + request.query);
    Key(json, "body");
    AppendString(json, request.body);
    Key(json, "fine");
    AppendNumbers(json, request.fine);
    Key(json, "tags");
    AppendNumbers(json, request.tags);
    Key(json, "names");
    AppendNames(json, request.names);
    json += '}';
  }
  json += ']';
}

// The tagger's requests, or (once it ended) its outcome, as JSON.
void WriteTaggerState() {
  WriteRequests(tagger->Requests());
  std::string& json = moduleJson;
  Key(json, "outcome");
  if (!tagger->Ended()) {
    json += "null}";
    return;
  }
  const lumora::TaggingOutcome& outcome = tagger->Outcome();
  json += '{';
  Key(json, "end", true);
  AppendString(json, lumora::EndName(outcome.end));
  Key(json, "message");
  AppendSentence(json, outcome.said);
  Key(json, "notes");
  AppendList(json, outcome.notes, [&](const std::string& note) { AppendString(json, note); });
  Key(json, "check");
  if (outcome.check) {
    // Its focus as focus() gives it.
    json += '{';
    Key(json, "message", true);
    lumora::AppendJsonString(json, outcome.check->message);
    Key(json, "focus");
    json += std::to_string(static_cast<int>(outcome.check->focus));
    json += '}';
  } else {
    json += "null";
  }
  for (const auto& [name, value] :
       {std::pair{"tags", outcome.tags}, std::pair{"added", outcome.added},
        std::pair{"takenOff", outcome.takenOff}, std::pair{"notOnSite", outcome.notOnSite},
        std::pair{"otherSpelling", outcome.otherSpelling},
        std::pair{"shortened", outcome.shortened}, std::pair{"leftOut", outcome.leftOut}}) {
    Key(json, name);
    json += std::to_string(value);
  }
  for (const auto& [name, list] :
       {std::pair{"names", &outcome.names}, std::pair{"madeOnNoPost", &outcome.madeOnNoPost},
        std::pair{"maybeMade", &outcome.maybeMade}}) {
    Key(json, name);
    AppendNames(json, *list);
  }
  json += "}}";
}

// The Tools page's listing of the site's groups and its merging.
std::unique_ptr<lumora::DuplicateLister> reader;
std::vector<lumora::SiteTag> siteTags;
std::unique_ptr<lumora::TagMerger> merger;

void AppendTag(std::string& json, const lumora::SiteTag& tag) {
  json += "{\"id\":" + std::to_string(tag.id) + ",\"name\":";
  lumora::AppendJsonString(json, tag.name);
  json += ",\"count\":" + std::to_string(tag.count) + "}";
}

// `"outcome":`: null while the reader or the merger goes on (false), else
// its outcome's object, opened with its end and message, for the rest.
template <class Conversation>
bool OpenOutcome(const Conversation& conversation) {
  std::string& json = moduleJson;
  Key(json, "outcome");
  if (!conversation.Ended()) {
    json += "null}";
    return false;
  }
  json += '{';
  Key(json, "end", true);
  AppendString(json, lumora::EndName(conversation.end()));
  Key(json, "message");
  AppendSentence(json, conversation.said());
  return true;
}

// Its requests, or its groups of the same tag once they are read.
void WriteReaderState() {
  WriteRequests(reader->Requests());
  if (!OpenOutcome(*reader)) return;
  std::string& json = moduleJson;
  Key(json, "tags");
  json += std::to_string(reader->tags().size());
  Key(json, "groups");
  AppendList(json, reader->Groups(), [&](const lumora::TagGroup& group) {
    json += "{\"keep\":";
    AppendTag(json, group.keep);
    json += ",\"merge\":";
    AppendList(json, group.merge, [&](const lumora::SiteTag& tag) { AppendTag(json, tag); });
    json += '}';
  });
  json += "}}";
  siteTags = reader->tags();
}

// Its requests and how far it is, or its outcome: the posts that failed,
// the tags kept for them, how many were deleted and whether the merges
// were recorded.
void WriteMergerState() {
  WriteRequests(merger->Requests());
  std::string& json = moduleJson;
  std::size_t done = 0;
  for (const lumora::MergedPost& post : merger->posts()) done += post.done;
  Key(json, "progress");
  json += "{\"posts\":" + std::to_string(merger->posts().size()) +
          ",\"total\":" + std::to_string(merger->postsToChange()) + "}";
  if (!OpenOutcome(*merger)) return;
  Key(json, "changed");
  json += std::to_string(done);
  Key(json, "deleted");
  json += std::to_string(merger->tagsDeleted());
  Key(json, "recorded");
  json += merger->recorded() ? "true" : "false";
  Key(json, "failed");
  json += '[';
  bool first = true;
  for (const lumora::MergedPost& post : merger->posts()) {
    if (post.done) continue;
    json += first ? "{\"post\":" : ",{\"post\":";
    first = false;
    json += std::to_string(post.post);
    Key(json, "message");
    AppendSentence(json, post.why);
    json += '}';
  }
  json += ']';
  Key(json, "kept");
  AppendList(json, merger->tagsKept(), [&](const lumora::KeptTag& kept) {
    AppendTag(json, kept.tag);
    json.pop_back();  // the tag's object goes on with why it was kept
    Key(json, "why");
    AppendSentence(json, kept.why);
    json += '}';
  });
  Key(json, "notes");
  AppendList(json, merger->notes(),
             [&](const lumora::SiteSentence& note) { AppendSentence(json, note); });
  Key(json, "whole");
  json += merger->Whole() ? "true" : "false";
  json += "}}";
}

// The answers a script wrote: {"answers": [{"status", "sent", "body",
// "total", "totalPages"}, ...], "unreachable"}; none when it is not that.
std::optional<std::pair<std::vector<lumora::SiteAnswer>, std::string>> ReadAnswers() {
  const rapidjson::Document given = ScriptDocument();
  if (given.HasParseError() || !given.IsObject()) return std::nullopt;
  std::vector<lumora::SiteAnswer> answers;
  if (const Json* list = At(given, "answers"); list != nullptr && list->IsArray()) {
    for (const Json& each : list->GetArray()) {
      if (!each.IsObject()) return std::nullopt;
      const Json* sent = At(each, "sent");
      answers.push_back({static_cast<long>(NumberAt(each, "status")),
                         sent == nullptr || !sent->IsFalse(), StringAt(each, "body"),
                         StringAt(each, "total"), StringAt(each, "totalPages")});
    }
  }
  return std::pair{std::move(answers), StringAt(given, "unreachable")};
}

// The script's answers handed to a conversation (the tagger, the reader or
// the merger), then its state written; 1 when there is none or they are
// not answers.
template <class Conversation>
int TakeAnswers(Conversation* conversation, void (*writeState)()) {
  auto given = ReadAnswers();
  if (conversation == nullptr || !given) return 1;
  conversation->Take(given->first, given->second);
  writeState();
  return 0;
}
template <class Conversation>
void StopConversation(Conversation* conversation, void (*writeState)()) {
  if (conversation == nullptr) return;
  conversation->Stop();
  writeState();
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
  request.destination = static_cast<lumora::Destination>(destination);
  // A destination that writes its own separator needs none from the script.
  request.separator =
      lumora::RequiredSeparator(request.destination).value_or(std::u16string_view(separator));
  request.rows = std::move(rows);
  rows.clear();
  request.persianLetters = persianLetters != 0;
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
PAGE_EXPORT("otherSpellingText") const char16_t* OtherSpellingText(int count) {
  sentence = lumora::OtherSpellingText(static_cast<std::size_t>(count));
  return sentence.data();
}
PAGE_EXPORT("sentenceLength") int SentenceLength() { return static_cast<int>(sentence.size()); }

// The destinations by name, in the order run() takes them.
PAGE_EXPORT("destinationCount") int DestinationCount() {
  return static_cast<int>(lumora::kDestinations.size());
}
PAGE_EXPORT("destinationName") const char* DestinationName(int i) {
  return lumora::kDestinations[static_cast<std::size_t>(i)].name.data();
}
PAGE_EXPORT("destinationNameLength") int DestinationNameLength(int i) {
  return static_cast<int>(lumora::kDestinations[static_cast<std::size_t>(i)].name.size());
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
// Gives 0 when it was read and its list is now in use (then the sentence
// says so, naming the encoding it was read in), 1 when it has a problem
// (then the sentence names it, its row and column; the list in use stays).
// Sentences in Persian, or in English where `persian` is 0.
PAGE_EXPORT("keywordFileBuffer") char* KeywordFileBuffer(int length) {
  fileBytes.assign(static_cast<std::size_t>(length), '\0');
  return fileBytes.data();
}
PAGE_EXPORT("readKeywords") int ReadKeywords(int persian) {
  lumora::KeywordFileRead read = lumora::ReadKeywordFile(fileBytes);
  fileBytes.clear();
  if (!read.list) {
    sentence = persian != 0 ? lumora::PersianProblemText(read.problem)
                            : lumora::DecodeUtf8(lumora::ProblemText(read.problem)).value_or(u"");
    return 1;
  }
  sentence = lumora::ListReadText(lumora::EncodingName(read.list->encoding()),
                                  static_cast<std::size_t>(read.list->catalogue().size()));
  // They point into the list they ran on.
  pipeline.reset();
#ifdef LUMORA_PANEL
  tagger.reset();
  tagging.reset();
#endif
  keywords = std::move(read.list);
  catalogue = &keywords->catalogue();
  return 0;
}
PAGE_EXPORT("keywordProblem") const char16_t* KeywordProblem() { return sentence.data(); }
// The name of the encoding the list in use was read in ("Windows-1256").
PAGE_EXPORT("keywordsEncoding") const char16_t* KeywordsEncoding() {
  sentence =
      lumora::EncodingName(keywords ? keywords->encoding() : lumora::KeywordFileEncoding::Utf8);
  return sentence.data();
}
PAGE_EXPORT("useBuiltInKeywords") void UseBuiltInKeywords() {
  pipeline.reset();
#ifdef LUMORA_PANEL
  tagger.reset();
  tagging.reset();
#endif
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
// The destination's own separator (a UTF-16 unit), or 0 where it takes the
// user's.
PAGE_EXPORT("requiredSeparator") int RequiredSeparatorOf(int destination) {
  const std::optional<std::u16string_view> required =
      lumora::RequiredSeparator(static_cast<lumora::Destination>(destination));
  return required ? (*required)[0] : 0;
}

#ifdef LUMORA_PANEL
// Tagging a WordPress post: the script writes JSON into the buffer (UTF-8),
// then starts the tagger or hands it the answers; each call leaves the
// requests to send next, or the outcome, as JSON for moduleJson().
PAGE_EXPORT("scriptJsonBuffer") char* ScriptJsonBuffer(int length) {
  scriptJson.assign(static_cast<std::size_t>(length), '\0');
  return scriptJson.data();
}
PAGE_EXPORT("moduleJson") const char* ModuleJson() { return moduleJson.data(); }
PAGE_EXPORT("moduleJsonLength") int ModuleJsonLength() {
  return static_cast<int>(moduleJson.size());
}

// {"post", "title" (a string, or none for the post's own), "rows",
// "replace", "existingOnly", "maxTags", "dryRun", "batches", "keyLookup"}
PAGE_EXPORT("taggerStart") int TaggerStart() {
  const rapidjson::Document asked = ScriptDocument();
  if (asked.HasParseError() || !asked.IsObject()) return 1;
  lumora::TagRequest request;
  request.catalogue = catalogue;
  if (const Json* rowsAsked = At(asked, "rows"); rowsAsked != nullptr && rowsAsked->IsArray()) {
    for (const Json& row : rowsAsked->GetArray()) {
      if (row.IsInt()) request.rows.push_back(row.GetInt());
    }
  }
  lumora::TaggingPolicy policy;
  policy.replace = TrueAt(asked, "replace");
  policy.existingOnly = TrueAt(asked, "existingOnly");
  policy.dryRun = TrueAt(asked, "dryRun");
  if (const long long most = NumberAt(asked, "maxTags"); most > 0) {
    policy.maxTags = static_cast<std::size_t>(most);
  }
  tagger.reset();
  tagging = std::make_unique<lumora::WordPressTagging>(request, policy);
  if (TrueAt(asked, "batches")) tagging->facts().batches = true;
  tagging->facts().keyLookup = TrueAt(asked, "keyLookup");
  std::optional<std::u16string> given;
  if (const Json* titleAsked = At(asked, "title");
      titleAsked != nullptr && titleAsked->IsString()) {
    given = lumora::DecodeUtf8(StringAt(asked, "title"));
  }
  tagger = std::make_unique<lumora::PostTagger>(*tagging, NumberAt(asked, "post"), given);
  WriteTaggerState();
  return 0;
}

// {"answers": [{"status", "sent", "body", "total", "totalPages"}, ...],
// "unreachable": why one brought no answer}
// The rows of the list in use as the site's server takes them, so that it
// never reads a keyword file: [{"name", "keywords": [...]}, ...], each row's
// keywords those that give a tag, in order (none for a heading).
PAGE_EXPORT("listRows") void ListRows() {
  std::string& json = moduleJson;
  json = "[";
  for (int row = 0; row < catalogue->size(); ++row) {
    json += row > 0 ? ",{\"name\":" : "{\"name\":";
    lumora::AppendJsonString(json, catalogue->row(row).display);
    json += ",\"keywords\":[";
    bool first = true;
    catalogue->ForEachKeyword(row, [&](std::u16string_view keyword) {
      if (!first) json += ',';
      first = false;
      lumora::AppendJsonString(json, keyword);
    });
    json += "]}";
  }
  json += ']';
}

// The language of what the core says of a site: 1 Persian, 0 English.
PAGE_EXPORT("useLanguage") void UseLanguage(int persian) { persianSentences = persian != 0; }

PAGE_EXPORT("taggerTake") int TaggerTake() { return TakeAnswers(tagger.get(), WriteTaggerState); }

PAGE_EXPORT("taggerStop") void TaggerStop() { StopConversation(tagger.get(), WriteTaggerState); }

// The Tools page: the site's groups of the same tag, from its plugin (or
// every tag of the site read); the answers as taggerTake takes them.
PAGE_EXPORT("groupsStart") void GroupsStart() {
  reader = std::make_unique<lumora::DuplicateLister>();
  WriteReaderState();
}
PAGE_EXPORT("groupsTake") int GroupsTake() { return TakeAnswers(reader.get(), WriteReaderState); }
PAGE_EXPORT("groupsStop") void GroupsStop() { StopConversation(reader.get(), WriteReaderState); }

// Whether the requests sent with request `index` of those last written may
// go on after its answer, whose body the script wrote into answerBuffer.
PAGE_EXPORT("answerBuffer") char* AnswerBuffer(int length) {
  fileBytes.assign(static_cast<std::size_t>(length), '\0');
  return fileBytes.data();
}
PAGE_EXPORT("answerGoesOn") int AnswerGoesOn(int index, int status) {
  const auto i = static_cast<std::size_t>(index);
  const bool goesOn = i < pending.size() && lumora::GoesOn(pending[i], status, fileBytes);
  fileBytes.clear();
  return goesOn ? 1 : 0;
}

// The groups to merge, each a tag kept and those merged into it, by the ids
// of the tags read: {"groups": [{"keep": id, "merge": [id, ...]}, ...]}.
// Gives 1 when an id is not a tag that was read.
PAGE_EXPORT("mergeStart") int MergeStart() {
  const rapidjson::Document asked = ScriptDocument();
  const Json* list = asked.HasParseError() || !asked.IsObject() ? nullptr : At(asked, "groups");
  if (list == nullptr || !list->IsArray()) return 1;
  const auto tagOf = [](long long id) -> const lumora::SiteTag* {
    for (const lumora::SiteTag& tag : siteTags) {
      if (tag.id == id) return &tag;
    }
    return nullptr;
  };
  std::vector<lumora::TagGroup> groups;
  for (const Json& each : list->GetArray()) {
    if (!each.IsObject()) return 1;
    const lumora::SiteTag* keep = tagOf(NumberAt(each, "keep"));
    const Json* merged = At(each, "merge");
    if (keep == nullptr || merged == nullptr || !merged->IsArray()) return 1;
    lumora::TagGroup group{*keep, {}};
    for (const Json& id : merged->GetArray()) {
      const lumora::SiteTag* tag = id.IsInt64() ? tagOf(id.GetInt64()) : nullptr;
      if (tag == nullptr || tag->id == keep->id) return 1;
      group.merge.push_back(*tag);
    }
    groups.push_back(std::move(group));
  }
  merger = std::make_unique<lumora::TagMerger>(std::move(groups));
  WriteMergerState();
  return 0;
}
PAGE_EXPORT("mergeTake") int MergeTake() { return TakeAnswers(merger.get(), WriteMergerState); }
PAGE_EXPORT("mergeStop") void MergeStop() { StopConversation(merger.get(), WriteMergerState); }
#endif
}
