// Answers typed on the command line: picks by handle, message boxes, and input queued for after a command.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "cadhost/control.h"
#include "cadhost/drawing.h"
#include "cadhost/drawing_ui.h"
#include "cadhost/input_source.h"
#include "platform/acad/docman.h"
#include "platform/acad/selection.h"
#include "platform/win/message_box.h"

namespace {

using namespace acad;

// Each test opens the fixture drawing and answers message boxes on the command line with a clean
// record of them; TearDown removes both input sources and checks that every selection set was
// freed.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(cadhost::OpenDrawing(std::string(BRONDEL_FIXTURES_DIR) + "/drawing/two_entities.xml", error)) << error;
    cadhost::InstallCommandLineMessageBoxes();
    cadhost::ForgetMessageBoxes();
  }
  void TearDown() override {
    win::SetMessageBoxAnswerSource(nullptr);
    cadhost::SetInputReader(nullptr, false);
    EXPECT_EQ(cadhost::LiveSelectionSetCount(), 0);
  }
  // Feeds the given lines as typed input; once they run out the reader returns false, which counts
  // as the end of input. The shared_ptr lets the copied lambda keep one queue.
  void Answer(std::deque<std::string> lines) {
    auto shared = std::make_shared<std::deque<std::string>>(std::move(lines));
    cadhost::SetInputReader(
        [shared](std::string& line) {
          if (shared->empty()) return false;
          line = shared->front();
          shared->pop_front();
          return true;
        },
        false);
  }
};

TEST_F(InputTest, PickByHandle) {
  cadhost::PrintCapture output;
  Answer({"FFFF", "21", " 1f "});  // unknown, an attribute (not pickable by itself), then the line
  const wchar_t* prompts[] = {L"Select duct: ", L""};
  ads_name set;
  // The third answer, " 1f ", has spaces and lower case and still finds handle 0x1F.
  ASSERT_EQ(acedSSGet(L":$:S", prompts, nullptr, nullptr, set), RTNORM);
  EXPECT_NE(output.text().find("No entity with the handle FFFF"), std::string::npos) << output.text();
  EXPECT_NE(output.text().find("Select duct: "), std::string::npos);
  std::int32_t length = 0;
  ASSERT_EQ(acedSSLength(set, &length), RTNORM);
  EXPECT_EQ(length, 1);
  ads_name entity;
  ASSERT_EQ(acedSSName(set, 0, entity), RTNORM);
  // The set holds one entity, so index 1 is out of range.
  EXPECT_EQ(acedSSName(set, 1, entity), RTERROR);
  AcDbObjectId id;
  ASSERT_EQ(acdbGetObjectId(id, entity), eOk);
  EXPECT_EQ(id.handle().value(), 0x1Fu);
  EXPECT_EQ(acedSSFree(set), RTNORM);
  // Freeing the same set a second time fails.
  EXPECT_EQ(acedSSFree(set), RTERROR);
}

TEST_F(InputTest, PickGivesNothingForEscapeEnterOrTheEnd) {
  const struct {
    std::deque<std::string> lines;
    int result;
  } cases[] = {{{"^C"}, RTCAN}, {{""}, RTERROR}, {{}, RTCAN}};
  for (const auto& c : cases) {
    Answer(c.lines);
    ads_name set = {7, 7};
    EXPECT_EQ(acedSSGet(L":$:S", nullptr, nullptr, nullptr, set), c.result);
    EXPECT_EQ(set[0], 0);
  }
  ads_name set;
  // The _X mode is refused with RTREJ.
  EXPECT_EQ(acedSSGet(L"_X", nullptr, nullptr, nullptr, set), RTREJ);
}

TEST_F(InputTest, MessageBoxesAnsweredOnTheCommandLine) {
  const struct {
    win::UINT type;
    std::deque<std::string> lines;
    int answer;
  } cases[] = {
      {win::MB_YESNO, {"no"}, win::IDNO},
      {win::MB_YESNO, {"maybe", "YES"}, win::IDYES},      // asks again
      {win::MB_YESNO | win::MB_DEFBUTTON2, {""}, win::IDNO},  // Enter: the default button
      {win::MB_YESNO, {}, win::IDNO},                      // end of input: the answer that changes nothing
      {win::MB_YESNO, {"^C", "yes"}, win::IDYES},          // Escape does nothing on a Yes/No box
      {win::MB_YESNO, {"^C"}, win::IDNO},                  // ... and the input then ends
      {win::MB_YESNOCANCEL, {}, win::IDCANCEL},
      {win::MB_OK, {}, win::IDOK},
      {win::MB_OK, {"^C"}, win::IDOK},
      {win::MB_YESNOCANCEL, {"^C"}, win::IDCANCEL},
      {win::MB_OKCANCEL, {"cancel"}, win::IDCANCEL},
  };
  for (const auto& c : cases) {
    Answer(c.lines);
    EXPECT_EQ(win::MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << c.type;
  }
  cadhost::PrintCapture output;
  Answer({"ok"});
#if defined(_WIN32)
  // The system's box (answered through the host's thread hook) takes a real owner or none; a task-modal box
  // has none, which is how the hook tells it.
  const win::HWND owner = nullptr;
#else
  int ownerObject = 0;
  // Any non-null pointer serves as an owner here, and the record must keep it unchanged.
  const win::HWND owner = &ownerObject;
#endif
  EXPECT_EQ(win::MessageBoxA(owner, "Vexor project is not open.", "Brondel Vexor plugin",
                             win::MB_OK | win::MB_ICONWARNING | win::MB_TASKMODAL),
            win::IDOK);
  EXPECT_NE(output.text().find("** Brondel Vexor plugin (warning, task-modal) **\nVexor project is not open.\n[OK] <OK>: "),
            std::string::npos)
      << output.text();
  // MessageBoxesShown keeps each box in order, so back() is the box just answered.
  const cadhost::MessageBoxRecord& last = cadhost::MessageBoxesShown().back();
  EXPECT_EQ(last.owner, owner);
  EXPECT_EQ(last.type & win::MB_ICONMASK, win::MB_ICONWARNING);
  EXPECT_EQ(last.text, "Vexor project is not open.");
}

TEST_F(InputTest, QueuedTextRunsFirstLineByLineEchoedOnlyWhenAsked) {
  Answer({"typed"});
  AcApDocManager* manager = acDocManagerPtr();
  // Queued lines are read before the typed "typed". Only LOUD was queued with its last argument
  // set to true, and it is the only one echoed.
  ASSERT_EQ(manager->sendStringToExecute(manager->curDocument(), L"VEXOSILX\nABC\nBRON1\n", true, false, false), eOk);
  ASSERT_EQ(manager->sendStringToExecute(manager->curDocument(), L"LOUD\n", true, false, true), eOk);
  cadhost::PrintCapture output;
  std::string line;
  for (const char* expected : {"VEXOSILX", "ABC", "BRON1", "LOUD", "typed"}) {
    ASSERT_EQ(cadhost::NextInput(line), cadhost::InputKind::kText);
    EXPECT_EQ(line, expected);
  }
  EXPECT_EQ(output.text(), "LOUD\n");
}

}  // namespace
