// The real main window, created in this process as Lumora creates it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "../core/fake_front_end.h"
#include "core/add_command.h"
#include "core/texts.h"
#include "win32/main_window.h"
#include "win32/text.h"
#include "window_driver.h"

namespace lumora::testing {

// What the core, already trusted on its own, gives for the same inputs.
inline std::wstring CoreOutput(const std::wstring& title, const std::wstring& separator,
                               const std::set<int>& rows) {
  FakeFrontEnd fake;
  fake.title = FromWide(title);
  fake.separator = FromWide(separator);
  fake.selected = rows;
  RunAddCommand(fake);
  return ToWide(fake.output);
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = std::make_unique<MainWindow>();
    window_ = form_->Create(GetModuleHandleW(nullptr));
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), window_);
  }

  void TearDown() override {
    form_.reset();
    // The window's end posts WM_QUIT; the next test starts without it.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  HWND Control(int id) const { return GetDlgItem(window_, id); }
  std::wstring Text(int id) const { return WindowText(Control(id)); }
  int FocusedId() const { return GetDlgCtrlID(GetFocus()); }
  bool RowSelected(int row) const {
    return SendMessageW(Control(kCategoryList), LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
  }
  bool AllTicked() const {
    return SendMessageW(Control(kAllBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  void SetText(int id, const std::wstring& text) { SetWindowTextW(Control(id), text.c_str()); }

  std::unique_ptr<MainWindow> form_;
  HWND window_ = nullptr;
};

}  // namespace lumora::testing
