// On Windows a module's dialog comes from its own dialog resource of that name when it carries one (the main
// module's .rc, made from the list its table comes from), and from its resource table otherwise.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/dialog.h"
#include "platform/win/module.h"

namespace {

win::INT_PTR Procedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return 0; }

constexpr win::DialogItemResource kTableItems[] = {
    {8, "static", "Table item", 4, 4, 60, 8, win::WS_VISIBLE, 0},
};
constexpr win::DialogResource kDialogs[] = {
    {"RESOURCE_FIRST", 0, "From the table", 0, 0, 100, 40, win::WS_POPUP | win::WS_CAPTION, 0, 8, "MS Shell Dlg",
     kTableItems, 1},
    {"TABLE_ONLY", 0, "Only in the table", 0, 0, 100, 40, win::WS_POPUP | win::WS_CAPTION, 0, 8, "MS Shell Dlg",
     kTableItems, 1},
};
constexpr win::ModuleResources kResources = {kDialogs, 2, nullptr, 0};

std::string Text(win::HWND window) {
  char text[64] = {};
  win::GetWindowTextA(window, text, sizeof text);
  return text;
}

TEST(ModuleDialogs, TheModulesOwnDialogResourceComesBeforeItsTable) {
  ASSERT_TRUE(win::RegisterModuleResources(&kResources));
  const struct {
    const char* name;
    const char* caption;
    int item;
  } cases[] = {{"RESOURCE_FIRST", "From the resource", 7}, {"TABLE_ONLY", "Only in the table", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win::HWND dialog = win::CreateDialogParamA(win::GetModuleHandleA(nullptr), c.name, nullptr, &Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Text(dialog), c.caption);
    EXPECT_NE(win::GetDlgItem(dialog, c.item), nullptr);
    win::DestroyWindow(dialog);
  }
  win::UnregisterModuleResources(&kResources);
}

}  // namespace
