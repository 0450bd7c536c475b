// The registration dialog and the project's user codes, with the dialog answered by the test as a user would.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/acad/host.h"
#include "platform/win.h"
#include "platform/fault_switchboard.h"
#include "platform/win/dialog_input.h"
#include "workflow/plugin_resources.h"
#include "product_fixture.h"
#include "vexor/control.h"

namespace {

using Input = win::DialogInput;
using Kind = win::DialogInput::Kind;

// Caption every message box the dialog raises must carry.
constexpr char kCaption[] = "Brondel Vexor plugin 3.4.5";
constexpr char kReplace[] = "User code is already in use.\nDo you want to replace existing product?";

class RegistrationTest : public ProductTest {
 protected:
  void SetUp() override {
    ProductTest::SetUp();
    // Each test starts with a session holding one device, T-ABC, with no UserCode child or
    // attribute.
    FreshDevice();
  }
  void FreshDevice() {
    conn->sessionDocument.Parse("<VexorExport><device><ID>T-ABC</ID></device></VexorExport>");
    // The dialog writes the accepted code into this element, so it is taken from the newly parsed
    // document.
    conn->deviceElement = conn->sessionDocument.FirstChildElement().FirstChildElement("device");
  }
  void TearDown() override {
    // Removed before the base teardown so that no later dialog reaches a lambda holding this test.
    win::SetDialogInputSource(nullptr);
    ProductTest::TearDown();
  }

  // Runs the dialog with these inputs; what the dialog showed at each input is kept in `views`.
  int Run(std::deque<Input> inputs) {
    // The lambda owns its copy of the inputs and pops one per view. Once they run out it abandons,
    // so a dialog never waits for input. Each view is recorded before its input is answered.
    win::SetDialogInputSource([this, inputs](const win::DialogView& view) mutable {
      views.push_back(view);
      if (inputs.empty()) return Input{Kind::kAbandon, 0, ""};
      Input next = inputs.front();
      inputs.pop_front();
      return next;
    });
    return ShowRegistrationDialog(acad::adsw_acadMainWnd(), *conn);
  }
  // 1102 is the edit field's identifier in the template; views.at throws for a view that was never
  // shown.
  std::string Field(std::size_t view) const {
    for (const win::DialogItemView& item : views.at(view).items)
      if (item.id == 1102) return item.text;
    return "<no field>";
  }

  std::vector<win::DialogView> views;
};

// With {"BRON1", "BRON2", "BRON4"} the first free code is BRON3. Codes are compared whole and with
// letter case ("bron1" and "BRON" are free). "BRON1x" is in use only as itself.
TEST_F(RegistrationTest, ProposedCodesAndCodesInUse) {
  const struct {
    std::vector<std::string> project;
    const char* firstFree;
    const char* asked;
    bool inUse;
  } cases[] = {
      {{"BRON1", "BRON2", "BRON4"}, "BRON3", "BRON4", true},
      {{}, "BRON1", "BRON1", false},
      {{"BRON1"}, "BRON2", "bron1", false},
      {{"BRON2", "X"}, "BRON1", "BRON", false},
      {{"BRON1", "BRON1x"}, "BRON2", "BRON1x", true},
  };
  for (const auto& c : cases) {
    SetProjectUserCodes(c.project);
    EXPECT_EQ(c.firstFree, conn->GetFirstFreeUserCode("dSilencerType", "")) << c.firstFree;
    EXPECT_EQ(c.inUse, conn->IsUserCodeInUse("dSilencerType", c.asked)) << c.asked;
  }
  // The suffix takes part in the search and stays out of the answer.
  SetProjectUserCodes({"BRON1x", "BRON2x"});
  // The suffix is matched too: BRON1x and BRON2x are taken, so BRON3 comes back without the
  // suffix.
  EXPECT_EQ("BRON3", conn->GetFirstFreeUserCode("dSilencerType", "x"));
}

TEST_F(RegistrationTest, AHostThatCannotAnswerCountsAsFree) {
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+=3:no attribute"));
  // While the host's part attribute reads fail, the search proposes BRON1 and no code counts as in
  // use.
  EXPECT_EQ("BRON1", conn->GetFirstFreeUserCode("dSilencerType", ""));
  EXPECT_FALSE(conn->IsUserCodeInUse("dSilencerType", "BRON1"));
  faults::ClearAll();
  // The host counts the parts but one has no code: the check reports it and counts the code as free, and the
  // dialog opens with an empty field.
  SetProjectUserCodes({"BRON1", ""});
  output->clear();
  EXPECT_FALSE(conn->IsUserCodeInUse("dSilencerType", "BRON7"));
  // The check writes a report naming IsUserCodeInUse to the output, which was cleared just before.
  EXPECT_NE(std::string::npos, output->text().find("IsUserCodeInUse")) << output->text();
  // The search throws in this state, yet the dialog still opens, with an empty field, and Escape
  // gives -1.
  EXPECT_ANY_THROW(conn->GetFirstFreeUserCode("dSilencerType", ""));
  EXPECT_EQ(-1, Run({{Kind::kEscape, 0, ""}}));
  ASSERT_EQ(1u, views.size());
  EXPECT_EQ("", Field(0));
}

TEST_F(RegistrationTest, TheDialogAsItOpens) {
  SetProjectUserCodes({"BRON1", "BRON2", "BRON4"});
  win::HWND owner = acad::adsw_acadMainWnd();
  win::HICON small = nullptr, big = nullptr;
  win::RECT dialogRect{}, ownerRect{};
  // Captured by reference, so the icons and rectangles read while the dialog is up remain readable
  // after it closes. The owner must be disabled during the dialog.
  win::SetDialogInputSource([&](const win::DialogView& view) {
    views.push_back(view);
    small = reinterpret_cast<win::HICON>(win::SendMessageA(view.dialog, win::WM_GETICON, win::ICON_SMALL, 0));
    big = reinterpret_cast<win::HICON>(win::SendMessageA(view.dialog, win::WM_GETICON, win::ICON_BIG, 0));
    win::GetWindowRect(view.dialog, &dialogRect);
    win::GetWindowRect(owner, &ownerRect);
    EXPECT_FALSE(win::IsWindowEnabled(owner));
    return Input{Kind::kEscape, 0, ""};
  });
  const win::HCURSOR cursorBefore = win::GetCursor();
  EXPECT_EQ(-1, ShowRegistrationDialog(owner, *conn));
  win::SetDialogInputSource(nullptr);
  ASSERT_EQ(1u, views.size());
  const win::DialogView& view = views[0];
  EXPECT_EQ("Configurator", view.caption);
  EXPECT_EQ("BRONDEL_WEB", view.templateName);
  EXPECT_EQ(owner, view.owner);
  ASSERT_EQ(4u, view.items.size());
  EXPECT_EQ(1, view.items[0].id);
  EXPECT_TRUE(view.items[0].isDefault);
  EXPECT_TRUE(view.items[0].hasFocus) << "the focus starts on OK";
  EXPECT_EQ("Cancel", view.items[1].text);
  EXPECT_EQ("BRON3", Field(0));
  // The field's limit matches the ten characters that are read from it.
  EXPECT_EQ(10, view.items[2].textLimit) << "the field takes no more than the code that is read";
  EXPECT_EQ("User code", view.items[3].text);
  ASSERT_NE(nullptr, win::IconResourceOf(small));
  ASSERT_NE(nullptr, win::IconResourceOf(big));
  EXPECT_EQ(115, win::IconResourceOf(small)->id);
  EXPECT_EQ(118, win::IconResourceOf(big)->id);
  // Integer centring: an owner from 0 to 1000 and a dialog 300 wide give a left edge of 500 - 150
  // = 350.
  EXPECT_EQ((ownerRect.left + ownerRect.right) / 2 - (dialogRect.right - dialogRect.left) / 2, dialogRect.left)
      << "centred on its owner";
  EXPECT_EQ((ownerRect.top + ownerRect.bottom) / 2 - (dialogRect.bottom - dialogRect.top) / 2, dialogRect.top);
  // After the dialog the cursor is the one from before and the owner is enabled again.
  EXPECT_EQ(cursorBefore, win::GetCursor()) << "the wait cursor is gone again";
  EXPECT_TRUE(win::IsWindowEnabled(owner));
}

TEST_F(RegistrationTest, WhatTheUserDoes) {
  // Each case runs on a fresh device with its own project codes and message-box answers. On
  // success the code becomes both a UserCode child and an attribute. After No the child holds the
  // typed code but no attribute is set.
  const struct {
    const char* what;
    std::vector<std::string> project;
    std::deque<Input> inputs;
    std::vector<int> boxAnswers;
    int result;
    std::vector<std::string> boxTexts;
    const char* child;      // the "UserCode" child's text; null: no child
    const char* attribute;  // null: no attribute
  } cases[] = {
      {"Enter takes the proposed code", {"BRON1", "BRON2", "BRON4"}, {{Kind::kEnter, 0, ""}}, {}, 0, {}, "BRON3",
       "BRON3"},
      {"typed and Enter", {}, {{Kind::kSetText, 1102, "MY7"}, {Kind::kEnter, 0, ""}}, {}, 0, {}, "MY7", "MY7"},
      {"more than 10 characters are cut", {}, {{Kind::kSetText, 1102, "ABCDEFGHIJKLMN"}, {Kind::kPress, 1, ""}}, {},
       0, {}, "ABCDEFGHIJ", "ABCDEFGHIJ"},
      {"a character the code page lacks is refused, then a good code", {},
       {{Kind::kSetText, 1102, "BR\xCE\xA9"}, {Kind::kEnter, 0, ""}, {Kind::kSetText, 1102, "BR\xC3\x96"},
        {Kind::kEnter, 0, ""}},
       {}, 0, {"User code can not hold \"?\" or characters the Windows code page lacks"}, "BR\xD6", "BR\xD6"},
      {"another letter case is another code", {"BRON1"}, {{Kind::kSetText, 1102, "bron1"}, {Kind::kPress, 1, ""}},
       {}, 0, {}, "bron1", "bron1"},
      {"replace: Yes", {"BRON1"}, {{Kind::kSetText, 1102, "BRON1"}, {Kind::kPress, 1, ""}}, {win::IDYES}, 0,
       {kReplace}, "BRON1", "BRON1"},
      {"replace: No keeps the dialog open", {"BRON1"},
       {{Kind::kSetText, 1102, "BRON1"}, {Kind::kPress, 1, ""}, {Kind::kEscape, 0, ""}}, {win::IDNO}, -1, {kReplace},
       "BRON1", nullptr},
      {"an empty code is refused", {}, {{Kind::kSetText, 1102, ""}, {Kind::kPress, 1, ""}, {Kind::kPress, 2, ""}}, {},
       -1, {"User code can not be empty"}, nullptr, nullptr},
      {"a blank is refused", {}, {{Kind::kSetText, 1102, "BR 1"}, {Kind::kEnter, 0, ""}, {Kind::kClose, 0, ""}}, {},
       -1, {"User code can not hold blanks or control characters"}, nullptr, nullptr},
      {"a control character is refused, then a good code", {},
       {{Kind::kSetText, 1102, "BR\x01"}, {Kind::kEnter, 0, ""}, {Kind::kSetText, 1102, "BR2"}, {Kind::kEnter, 0, ""}},
       {}, 0, {"User code can not hold blanks or control characters"}, "BR2", "BR2"},
      {"Escape", {}, {{Kind::kEscape, 0, ""}}, {}, -1, {}, nullptr, nullptr},
      {"the close box", {}, {{Kind::kClose, 0, ""}}, {}, -1, {}, nullptr, nullptr},
      {"Cancel", {}, {{Kind::kPress, 2, ""}}, {}, -1, {}, nullptr, nullptr},
      {"nobody answers", {}, {}, {}, -1, {}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    FreshDevice();
    views.clear();
    boxes.clear();
    SetProjectUserCodes(c.project);
    // Answers given, in order, to the message boxes the dialog raises.
    boxAnswers = c.boxAnswers;
    EXPECT_EQ(c.result, Run(c.inputs)) << c.what;
    std::vector<std::string> texts;
    for (const win::MessageBoxRequest& box : boxes) {
      texts.push_back(box.text);
      EXPECT_EQ(kCaption, box.caption) << c.what;
      EXPECT_EQ(acad::adsw_acadMainWnd(), box.owner) << c.what;
      // The replace question is a warning with Yes and No; every other box carries the error icon.
      EXPECT_EQ(box.text == kReplace ? (win::MB_ICONWARNING | win::MB_YESNO) : win::MB_ICONERROR, box.type) << c.what;
    }
    EXPECT_EQ(c.boxTexts, texts) << c.what;
    const xml::Element child = conn->deviceElement.FirstChildElement("UserCode", false);
    EXPECT_EQ(c.child != nullptr, !child.IsNull()) << c.what;
    if (c.child != nullptr && !child.IsNull()) {
      EXPECT_EQ(c.child, child.GetText(false)) << c.what;
    }
    EXPECT_EQ(c.attribute != nullptr, conn->deviceElement.HasAttribute("UserCode")) << c.what;
    if (c.attribute != nullptr) {
      EXPECT_EQ(c.attribute, conn->deviceElement.GetAttribute("UserCode")) << c.what;
    }
  }
}

TEST_F(RegistrationTest, AfterNoTheFieldKeepsTheTypedCode) {
  SetProjectUserCodes({"BRON1"});
  boxAnswers = {win::IDNO};
  EXPECT_EQ(-1, Run({{Kind::kSetText, 1102, "BRON1"}, {Kind::kPress, 1, ""}, {Kind::kEscape, 0, ""}}));
  // Three views: the proposal, then the view before OK, then the one the user comes back to after
  // No.
  ASSERT_EQ(3u, views.size());
  EXPECT_EQ("BRON2", Field(0)) << "proposed";
  EXPECT_EQ("BRON1", Field(2)) << "the dialog the user comes back to after No still shows the typed code";
}

// The template the plug-in module carries, as the dialog is laid out from it (dialog units).
TEST(PluginResources, TheRegistrationDialogTemplate) {
  const win::ModuleResources& table = plugin_resources::Table();
  const win::DialogResource* dialog = nullptr;
  // Every dialog is scanned, so the last one named BRONDEL_WEB is the one checked.
  for (std::size_t i = 0; i < table.dialogCount; ++i)
    if (table.dialogs[i].name != nullptr && std::string(table.dialogs[i].name) == "BRONDEL_WEB") dialog = &table.dialogs[i];
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("Configurator", std::string(dialog->caption));
  EXPECT_EQ(127, dialog->cx);
  EXPECT_EQ(47, dialog->cy);
  EXPECT_EQ(win::DS_SHELLFONT | win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME |
                win::WS_MAXIMIZEBOX | win::WS_CLIPCHILDREN,
            dialog->style);
  EXPECT_EQ(8, dialog->fontPointSize);
  EXPECT_EQ("MS Shell Dlg", std::string(dialog->fontName));
  const struct {
    int id;
    const char* windowClass;
    const char* text;
    short x, y, cx, cy;
    win::DWORD style;
  } items[] = {
      {win::IDOK, "button", "OK", 4, 29, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON},
      {win::IDCANCEL, "button", "Cancel", 71, 29, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP | win::BS_PUSHBUTTON},
      {1102, "edit", "", 71, 8, 50, 14, win::WS_VISIBLE | win::WS_BORDER | win::WS_TABSTOP | win::ES_AUTOHSCROLL},
      {win::IDC_STATIC, "static", "User code", 4, 11, 50, 8, win::WS_VISIBLE | win::WS_GROUP | win::SS_CENTER},
  };
  // The count must match exactly, and items are compared by position, so the template's item order
  // matters.
  ASSERT_EQ(sizeof items / sizeof items[0], dialog->itemCount);
  for (std::size_t i = 0; i < dialog->itemCount; ++i) {
    const win::DialogItemResource& item = dialog->items[i];
    SCOPED_TRACE(items[i].text);
    EXPECT_EQ(items[i].id, item.id);
    EXPECT_EQ(std::string(items[i].windowClass), item.windowClass);
    EXPECT_EQ(std::string(items[i].text), item.text);
    EXPECT_EQ(items[i].x, item.x);
    EXPECT_EQ(items[i].y, item.y);
    EXPECT_EQ(items[i].cx, item.cx);
    EXPECT_EQ(items[i].cy, item.cy);
    EXPECT_EQ(items[i].style, item.style);
  }
}

// The field stops taking keys at 10 characters: what the user sees is what is read.
TEST_F(RegistrationTest, TheFieldTakesAtMostTenCharacters) {
  EXPECT_EQ(-1, Run({{Kind::kSetText, 1102, "ABCDEFGHIJKLMN"}, {Kind::kEscape, 0, ""}}));
  // The second view, shown before Escape, holds only the first ten characters.
  ASSERT_EQ(2u, views.size());
  EXPECT_EQ("ABCDEFGHIJ", Field(1));
}

TEST_F(RegistrationTest, TheProjectsSilencersAreListed) {
  xml::Element root = conn->sessionDocument.FirstChildElement();
  // A null element or a class other than BronSIL gives -1 and adds no list.
  EXPECT_EQ(-1, conn->CollectSilencerDevices(xml::Element(), "BronSIL"));
  EXPECT_EQ(-1, conn->CollectSilencerDevices(root, "Other"));
  EXPECT_TRUE(root.FirstChildElement("SilencerDevices", false).IsNull());
  // With BronSIL the result is 0 and a SilencerDevices element lists the project's two parts, with
  // user code, product key and product code as attributes.
  EXPECT_EQ(0, conn->CollectSilencerDevices(root, "BronSIL"));
  const auto parts = root.FirstChildElement("SilencerDevices").ChildElements();
  ASSERT_EQ(2u, parts.size());
  EXPECT_EQ("BRON2", parts[1].GetAttribute("UserCode"));
  EXPECT_EQ("SIL-315-1200", parts[1].GetAttribute("ProductKey"));
  EXPECT_EQ("BSA 315/1200", parts[1].GetAttribute("ProductCode"));
  // A failing listing still leaves its (empty) list in the document.
  ASSERT_TRUE(faults::Set("vexor.getPartAtt:1+=3:refused"));
  const int failed = conn->CollectSilencerDevices(root, "BronSIL");
  // The failed listing returns a negative value yet still adds a second SilencerDevices element.
  EXPECT_LT(failed, 0);
  EXPECT_EQ(2u, root.ChildElements("SilencerDevices").size());
  faults::ClearAll();
}

}  // namespace
