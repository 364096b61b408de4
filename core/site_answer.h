// Reading a WordPress site's REST answers: their JSON, ids, counts and
// paging headers, each refused unless it has WordPress's own shape. Shared
// by the core's conversations with a site; not for front ends.
#pragma once

#include <rapidjson/document.h>

#include <charconv>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::site {

using Json = rapidjson::Value;

// A site's answer as JSON. Parsed without recursion (any nesting costs
// memory, never the stack) and with its UTF-8 checked.
class Answer {
 public:
  explicit Answer(std::string_view body) {
    document_.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        body.data(), body.size());
  }
  bool Parsed() const { return !document_.HasParseError(); }
  const Json& Root() const { return document_; }

 private:
  rapidjson::Document document_;
};

// A member of an object; nothing when the value is no object or lacks it.
inline const Json* Member(const Json* object, const char* name) {
  if (object == nullptr || !object->IsObject()) return nullptr;
  const auto found = object->FindMember(name);
  return found == object->MemberEnd() ? nullptr : &found->value;
}

inline std::string StringOf(const Json* value) {
  return value != nullptr && value->IsString()
             ? std::string(value->GetString(), value->GetStringLength())
             : std::string();
}

inline std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// A tag's or post's id: a whole number from 1 to 2^63 - 1, written as one.
// Anything else (a string, a fraction, a negative or larger number, null,
// true) is no id, never taken as 0 or cut to fit.
inline std::optional<long long> IdOf(const Json* value) {
  if (value == nullptr || !value->IsInt64() || value->GetInt64() <= 0) return std::nullopt;
  return value->GetInt64();
}

// Every id of a list, or nothing when it is no list of ids.
inline std::optional<std::vector<long long>> IdsOf(const Json* value) {
  if (value == nullptr || !value->IsArray()) return std::nullopt;
  std::vector<long long> ids;
  for (const Json& each : value->GetArray()) {
    const std::optional<long long> id = IdOf(&each);
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

// A paging header's number; nothing when it is not a plain whole number.
inline std::optional<std::size_t> CountOf(std::string_view header) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), value);
  if (header.empty() || error != std::errc() || end != header.data() + header.size()) {
    return std::nullopt;
  }
  return value;
}

// The statuses after which a read may go on.
inline const std::vector<long> kOk{200};

}  // namespace lumora::site
