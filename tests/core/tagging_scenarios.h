// The table of how a site answers the tagger (tagging_scenarios.json, built
// into the test program), and the script that answers each request of a
// row as the row says, keeping what was sent. Used by the tagger's own test
// and by lumora-tags' (the plugin's scripts play the same table in Node).
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/post_tagger.h"

namespace lumora::testing {

// The table's text, written into the build by CMake.
inline const char kScenarioText[] =
#include "tagging_scenarios.inc"
    ;

inline const rapidjson::Document& ScenarioTable() {
  static const rapidjson::Document table = [] {
    rapidjson::Document document;
    document.Parse(kScenarioText);
    return document;
  }();
  return table;
}

inline std::size_t ScenarioCount() { return ScenarioTable()["scenarios"].Size(); }

inline std::string Text(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// One row of the table, played.
class Scenario {
 public:
  explicit Scenario(std::size_t index)
      : row_(ScenarioTable()["scenarios"][static_cast<int>(index)]) {}

  std::string name() const { return row_["name"].GetString(); }
  const rapidjson::Value& row() const { return row_; }

  // The keyword file: the table's, or `keywordCount` keywords k1, k2...
  std::string Keywords() const {
    if (!row_.HasMember("keywordCount")) return ScenarioTable()["keywords"].GetString();
    std::string file = "category,keyword\n";
    for (int k = 1; k <= row_["keywordCount"].GetInt(); ++k) {
      file += "sport,k" + std::to_string(k) + "\n";
    }
    return file;
  }

  TaggingPolicy Policy() const {
    TaggingPolicy policy;
    if (!row_.HasMember("policy")) return policy;
    const rapidjson::Value& asked = row_["policy"];
    policy.replace = asked.HasMember("replace") && asked["replace"].GetBool();
    policy.existingOnly = asked.HasMember("existingOnly") && asked["existingOnly"].GetBool();
    if (asked.HasMember("maxTags")) policy.maxTags = asked["maxTags"].GetUint();
    return policy;
  }

  // The answer to a request of this step with this body (JSON); none when
  // the row says the connection failed.
  std::optional<SiteAnswer> Answer(SiteStep step, const std::string& body) {
    const std::string name(StepName(step));
    ++sent[name];
    rapidjson::Document request;
    request.Parse(body.c_str());
    if (step == SiteStep::UpdatePost) {
      update.emplace();
      for (const auto& tag : request["tags"].GetArray()) update->push_back(tag.GetInt64());
    }
    std::size_t making = 0;
    if (step == SiteStep::MakeTags) {
      for (const auto& each : request["requests"].GetArray()) {
        made.push_back(each["body"]["name"].GetString());
        ++making;
      }
    }
    const rapidjson::Value* given = Given(name);
    if (given == nullptr && step == SiteStep::ReReadPost) given = Given("read-post", false);
    if (given == nullptr) return Default(step, making);
    if ((*given)["status"].GetInt() == 0) return std::nullopt;
    SiteAnswer answer;
    answer.status = (*given)["status"].GetInt();
    if (given->HasMember("made")) {
      std::string responses;
      for (std::size_t i = 0; i < making; ++i) {
        responses += (i ? "," : "") + std::string(R"({"status":201,"body":{"id":)") +
                     std::to_string((*given)["made"].GetInt64() + static_cast<long long>(i)) + "}}";
      }
      answer.body = "{\"responses\":[" + responses + "]}";
    } else if (given->HasMember("text")) {
      answer.body = (*given)["text"].GetString();
    } else if (given->HasMember("body")) {
      answer.body = Text((*given)["body"]);
    }
    if (given->HasMember("total")) answer.total = (*given)["total"].GetString();
    if (given->HasMember("totalPages")) answer.totalPages = (*given)["totalPages"].GetString();
    return answer;
  }

  // What was sent: requests by step, the update's tags, the names made.
  std::map<std::string, int> sent;
  std::optional<std::vector<long long>> update;
  std::vector<std::string> made;

  // The row's expectations on what was sent, and on the tags named in the
  // outcome (each front end words its own end).
  void ExpectSent() const {
    const std::string why = name();
    const rapidjson::Value& expected = row_["update"];
    if (expected.IsNull()) {
      EXPECT_FALSE(update) << why << ": an update was sent";
    } else {
      std::vector<long long> tags;
      for (const auto& tag : expected.GetArray()) tags.push_back(tag.GetInt64());
      EXPECT_EQ(update, std::optional(tags)) << why;
    }
    if (row_.HasMember("sent")) {
      for (const auto& [step, count] : row_["sent"].GetObject()) {
        const auto found = sent.find(step.GetString());
        EXPECT_EQ(found == sent.end() ? 0 : found->second, count.GetInt())
            << why << ": " << step.GetString();
      }
    }
    if (row_.HasMember("sentAtMost")) {
      for (const auto& [step, count] : row_["sentAtMost"].GetObject()) {
        const auto found = sent.find(step.GetString());
        EXPECT_LE(found == sent.end() ? 0 : found->second, count.GetInt())
            << why << ": " << step.GetString();
      }
    }
    if (row_.HasMember("made")) {
      EXPECT_EQ(made, Strings(row_["made"])) << why;
    }
  }

  static std::vector<std::string> Strings(const rapidjson::Value& list) {
    std::vector<std::string> strings;
    for (const auto& each : list.GetArray()) strings.emplace_back(each.GetString());
    return strings;
  }

 private:
  const rapidjson::Value* Given(const std::string& step, bool consume = true) {
    if (!row_["answers"].HasMember(step.c_str())) return nullptr;
    const rapidjson::Value& list = row_["answers"][step.c_str()];
    std::size_t& at = used_[step];
    const rapidjson::Value* answer = &list[std::min<int>(static_cast<int>(at), list.Size() - 1)];
    if (consume) ++at;
    return answer;
  }

  SiteAnswer Default(SiteStep step, std::size_t making) {
    switch (step) {
      case SiteStep::LookUpTags:
        return {200, true, "[]", "0", "0"};
      case SiteStep::ProbeBatches:
        return {207, true, R"({"responses":[]})", {}, {}};
      case SiteStep::MakeTags: {
        std::string responses;
        for (std::size_t i = 0; i < making; ++i) {
          responses += (i ? "," : "") + std::string(R"({"status":201,"body":{"id":)") +
                       std::to_string(101 + nextMade_++) + "}}";
        }
        return {207, true, "{\"responses\":[" + responses + "]}", {}, {}};
      }
      case SiteStep::UpdatePost: {
        std::string tags;
        for (const long long id : *update) tags += (tags.empty() ? "" : ",") + std::to_string(id);
        return {200, true, "{\"id\":1,\"tags\":[" + tags + "]}", {}, {}};
      }
      default:
        ADD_FAILURE() << name() << ": no answer for " << StepName(step);
        return {500, true, {}, {}, {}};
    }
  }

  const rapidjson::Value& row_;
  std::map<std::string, std::size_t> used_;
  int nextMade_ = 0;
};

}  // namespace lumora::testing
