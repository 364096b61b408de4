/*
 * Judges a site's answers and words what the site said. GoesOn, SiteSaid and HasLumoraPlugin each
 * parse the body they are given afresh, so they share no state and need no order of calls. A
 * SiteSentence stays a list of clauses until English or Persian asks for it; Sentence then fills
 * each clause's wording in that language and joins them.
 */
#include "core/site_conversation.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/site_answer.h"
#include "core/utf8.h"

namespace lumora {

using namespace site;  // NOLINT(google-build-using-namespace): the answers this file reads

std::string_view StepName(SiteStep step) {
  // The step's value is the index, so the names follow the order of SiteStep: a step put in the
  // middle of the enum needs its name at the same place here.
  static constexpr std::string_view kNames[] = {
      "read-post",    "look-up-tags", "look-up-spellings", "probe-batches", "make-tags",
      "re-read-post", "update-post",  "list-posts",        "list-tags",     "read-index",
      "check-user",   "list-types",   "read-tags",         "merge-tags",    "delete-tag"};
  return kNames[static_cast<std::size_t>(step)];
}

std::string_view EndName(TaggingEnd end) {
  static constexpr std::string_view kNames[] = {
      "done", "dry-run", "check-failed", "site-failed", "user-refused", "not-reached", "stopped"};
  return kNames[static_cast<std::size_t>(end)];
}

bool GoesOn(const SiteRequest& request, long status, std::string_view body) {
  if (std::find(request.fine.begin(), request.fine.end(), status) == request.fine.end()) {
    return false;
  }
  // A status the request counts as fine but outside 2xx, say a 404, passes whatever its body
  // holds.
  if (status < 200 || status > 299 || request.shape == SiteShape::Any) return true;
  const Answer answer(body);
  return answer.Parsed() &&
         (request.shape == SiteShape::Object ? answer.Root().IsObject() : answer.Root().IsArray());
}

std::string SiteSaid(long status, std::string_view body) {
  std::string said = "HTTP " + std::to_string(status);
  const Answer answer(body);
  if (!answer.Parsed()) return said;
  // The message is read only beside a code: a body with a message and no code gives the bare
  // status, such as "HTTP 500".
  if (const std::string code = StringOf(Member(&answer.Root(), "code")); !code.empty()) {
    said += ' ';
    said += Shown(code);
    const std::string message = StringOf(Member(&answer.Root(), "message"));
    if (!message.empty()) said += Joined({": ", Shown(message)});
  }
  return said;
}

SiteSentence RefusedUser(const SiteAnswer& answer) {
  return SiteSentence(SiteWords::kRefusedUser, {SiteSaid(answer.status, answer.body)});
}

namespace {

// The clauses worded in one language and joined.
std::u16string Sentence(const SiteSentence& sentence, bool persian) {
  std::u16string text;
  for (const SiteSentence::Clause& clause : sentence.clauses) {
    if (!text.empty()) text += persian ? u"\u061B " : u"; ";
    std::vector<std::u16string> texts;
    for (const std::string& each : clause.texts) {
      // A text that does not decode becomes an empty one instead of being skipped, so that the
      // next still fills %2 and not %1.
      texts.push_back(DecodeUtf8(Shown(each)).value_or(u""));
    }
    const FaultWording wording = SiteWording(clause.words);
    text +=
        Worded(persian ? wording.persian : wording.english, clause.numbers, texts, persian, true);
  }
  return text;
}

}  // namespace

std::string SiteSentence::English() const { return EncodeUtf8(Sentence(*this, false)); }
std::u16string SiteSentence::Persian() const { return Sentence(*this, true); }

std::string WithoutEntities(std::string_view raw) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", "\xC2\xA0"}};
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    bool replaced = false;
    if (raw[i] == '&') {
      for (const auto& [entity, character] : kNamed) {
        // What was replaced is not read again: "&amp;lt;" gives "&lt;", not "<".
        if (raw.substr(i, entity.size()) == entity) {
          text += character;
          i += entity.size() - 1;
          replaced = true;
          break;
        }
      }
      const std::size_t semicolon = raw.find(';', i);
      // The semicolon of "&#x10FFFF;" is 9 places on, so one leading zero still fits; a longer run
      // of digits stays as written.
      if (!replaced && raw.substr(i, 2) == "&#" && semicolon != std::string_view::npos &&
          semicolon - i <= 10) {
        const bool hex = i + 2 < raw.size() && (raw[i + 2] == 'x' || raw[i + 2] == 'X');
        const std::string_view digits =
            raw.substr(i + (hex ? 3 : 2), semicolon - i - (hex ? 3 : 2));
        unsigned long point = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), point, hex ? 16 : 10);
        // The digits must be used up and name a character: "&#8217;" becomes U+2019, while
        // "&#12a;", a zero, half a surrogate pair or a value past 0x10FFFF stays as written.
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() &&
            point > 0 && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF)) {
          AppendUtf8(text, static_cast<char32_t>(point));
          i = semicolon;
          replaced = true;
        }
      }
    }
    if (!replaced) text += raw[i];
  }
  return text;
}

SiteRequest IndexRequest() {
  // Shape Any lets a round go on after a 200 whose body is not JSON; HasLumoraPlugin then answers
  // false for it.
  return {SiteStep::ReadIndex, "GET", "", "_fields=namespaces", {}, kOk, {}, {}, SiteShape::Any};
}

// A site whose index is hidden or not WordPress's has no plugin to use.
bool HasLumoraPlugin(const SiteAnswer& index) {
  const Answer body(index.body);
  const Json* spaces = body.Parsed() ? Member(&body.Root(), "namespaces") : nullptr;
  if (index.status != 200 || spaces == nullptr || !spaces->IsArray()) return false;
  return std::any_of(spaces->Begin(), spaces->End(),
                     [](const Json& space) { return StringOf(&space) == kPluginNamespace; });
}

}  // namespace lumora
