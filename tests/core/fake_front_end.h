// A front end stand-in for the Add command: holds the box values and records
// every operation in order, so tests can check what was read and when.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/front_end.h"

namespace lumora::testing {

struct ShownMessage {
  std::u16string text;
  MessageIcon icon;
};

class FakeFrontEnd : public FrontEnd {
 public:
  std::u16string title;
  std::u16string separator = u",";
  std::set<int> selected;
  std::u16string output;
  std::vector<ShownMessage> messages;
  std::vector<std::string> calls;  // operation names, in call order

  std::u16string TitleText() override {
    calls.push_back("TitleText");
    return title;
  }
  std::u16string SeparatorText() override {
    calls.push_back("SeparatorText");
    return separator;
  }
  int SelectedCount() override {
    calls.push_back("SelectedCount");
    return static_cast<int>(selected.size());
  }
  bool IsSelected(int categoryIndex) override {
    calls.push_back("IsSelected " + std::to_string(categoryIndex));
    return selected.contains(categoryIndex);
  }
  void SetOutputText(std::u16string_view text) override {
    calls.push_back(text.empty() ? "SetOutputText empty" : "SetOutputText");
    output = text;
  }
  void ShowMessage(std::u16string_view text, MessageIcon icon) override {
    calls.push_back("ShowMessage");
    messages.push_back({std::u16string(text), icon});
  }
  void FocusTitle() override { calls.push_back("FocusTitle"); }
  void FocusSeparator() override { calls.push_back("FocusSeparator"); }
  void FocusCategoryList() override { calls.push_back("FocusCategoryList"); }
};

}  // namespace lumora::testing
