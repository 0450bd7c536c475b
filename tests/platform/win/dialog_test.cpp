// Dialogs from a module's templates: the dialog manager's keys, the procedure's messages, item texts, window
// data, icons and the owner's state, driven through the dialog input source.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/dialog_input.h"
#include "platform/win/error.h"
#include "platform/fault_switchboard.h"
#include "platform/win/module.h"
#include "platform/win/window_state.h"

#ifdef _WIN32
#include "wide_calls.h"
#else
#include "test_common/child_process.h"
#endif

namespace {

using win::DialogInput;

// Items in template order, which the view keeps: index 0 is OK, 2 the edit and 3 the static with
// IDC_STATIC, reported as -1. Only OK has BS_DEFPUSHBUTTON, which makes it the default button and
// the DM_GETDEFID answer. No style here includes WS_CHILD; the dialog adds it to each item.
constexpr win::DialogItemResource kItems[] = {
    {win::IDOK, "button", "OK", 4, 29, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP | win::BS_DEFPUSHBUTTON, 0},
    {win::IDCANCEL, "button", "Cancel", 71, 29, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP, 0},
    {1102, "edit", "", 71, 8, 50, 14, win::WS_VISIBLE | win::WS_TABSTOP | win::ES_AUTOHSCROLL, 0},
    {win::IDC_STATIC, "static", "Label", 4, 11, 50, 8, win::WS_VISIBLE | win::SS_CENTER, 0},
};
// Run asks for "test_dialog" and gets the first entry, so template names match without regard to
// case; its 4 is the length of kItems. The second has no name and the number 500, reached by
// MAKEINTRESOURCEA(500) or the text "#500"; it has no items and is WS_VISIBLE, so a modeless one
// shows at once.
constexpr win::DialogResource kDialogs[] = {
    {"TEST_DIALOG", 0, "Caption", 0, 0, 127, 47, win::WS_POPUP | win::WS_CAPTION | win::WS_SYSMENU, 0, 8,
     "MS Shell Dlg", kItems, 4},
    {nullptr, 500, "", 0, 0, 5, 0, win::WS_POPUP | win::WS_VISIBLE, 0, 8, "MS Shell Dlg", nullptr, 0},
};
// Only 7 and 9 are listed, so loading 8 fails with ERROR_RESOURCE_NAME_NOT_FOUND.
constexpr win::IconResource kIcons[] = {{7, 16, 16, "small"}, {9, 32, 32, "listed only"}};
// The counts 2 and 2 must match the lengths of kDialogs and kIcons.
constexpr win::ModuleResources kResources = {kDialogs, 2, kIcons, 2};

// The procedure under test: records every message; WM_CLOSE handled or not as the test says; ends on 1 and 2
// (on 1 only when the field holds something).
struct Procedure {
  // Static so the procedure, called through a plain function pointer, can reach them. SetUp clears
  // messages and okTexts and resets handleClose before each test; initParam and nestedResult are
  // not reset there.
  static inline std::vector<win::UINT> messages;
  static inline std::vector<std::string> okTexts;
  static inline bool handleClose = true;
  static inline win::LPARAM initParam = 0;
  static inline win::INT_PTR nestedResult = 0;
  // The procedure posts this to itself, so it only has to lie in the application range above
  // WM_USER.
  static constexpr win::UINT kOpenNested = win::WM_USER + 1;

  // Returns 1 for a message it took and 0 to leave it to the dialog manager, which is how an
  // unhandled WM_CLOSE still ends as a cancel.
  static win::INT_PTR Run(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    messages.push_back(message);
    switch (message) {
      // Keeping lParam in GWLP_USERDATA lets the modeless test read the creation parameter back;
      // returning 1 lets the dialog manager focus the first tab stop, OK here.
      case win::WM_INITDIALOG:
        initParam = lParam;
        win::SetWindowLongPtrA(dialog, win::GWLP_USERDATA, lParam);
        return 1;
      // A handled close posts IDCANCEL instead of ending here, so the dialog ends with 2 from the
      // IDCANCEL branch once that command leaves the queue.
      case win::WM_CLOSE:
        if (!handleClose) return 0;
        win::PostMessageA(dialog, win::WM_COMMAND, win::IDCANCEL, 0);
        return 1;
      case kOpenNested:
        // Runs modally inside this procedure with this dialog as owner, so the input source is
        // asked about the nested dialog before the outer one's next question.
        nestedResult = win::DialogBoxParamA(win::GetModuleHandleA(nullptr), "#500", dialog, &Run, 0);
        return 1;
      case win::WM_COMMAND:
        if (win::LOWORD(wParam) == 1102 && win::HIWORD(wParam) == win::EN_CHANGE) {
          // Typing "nest" opens a dialog from this one, once the typing is done.
          char text[8];
          // Eight bytes hold "nest" and its terminator; a longer text is cut to seven characters
          // and never matches.
          win::GetDlgItemTextA(dialog, 1102, text, sizeof text);
          if (std::string(text) == "nest") win::PostMessageA(dialog, kOpenNested, 0, 0);
          return 1;
        }
        if (win::LOWORD(wParam) == win::IDOK) {
          // Four bytes keep at most three characters: typed "abcdef" is recorded as "abc", and
          // UTF-8 "Büro" as the three code-page bytes "B\xFCr".
          char text[4];
          win::GetDlgItemTextA(dialog, 1102, text, sizeof text);
          okTexts.push_back(text);
          // An empty field keeps the dialog open, so Enter on it records "" and the dialog goes on
          // asking.
          if (text[0] != '\0') win::EndDialog(dialog, 1);
          return 1;
        }
        if (win::LOWORD(wParam) == win::IDCANCEL) {
          win::EndDialog(dialog, 2);
          return 1;
        }
        return 0;
      default: return 0;
    }
  }
};

class DialogTest : public ::testing::Test {
 protected:
  // Resources are registered before GetModuleHandleA so the instance Run uses finds the templates.
  // The owner gets the focus so each test can check it returns there when a modal dialog ends.
  void SetUp() override {
    ASSERT_TRUE(win::RegisterModuleResources(&kResources));
    instance = win::GetModuleHandleA(nullptr);
    owner = win::CreateWindowExA(0, "static", "owner", 0, 0, 0, 800, 600, nullptr);
    win::SetFocus(owner);
    Procedure::messages.clear();
    Procedure::okTexts.clear();
    Procedure::handleClose = true;
  }
  void TearDown() override {
    // Clearing the source first drops a lambda that captures this, so no later dialog calls into a
    // destroyed fixture.
    win::SetDialogInputSource(nullptr);
    win::DestroyWindow(owner);
    win::UnregisterModuleResources(&kResources);
  }

  // Answers the dialog from a script; the views it was shown are kept.
  void Answer(std::deque<DialogInput> script) {
    // The script is copied into the lambda, and mutable lets each call pop from that copy; views
    // grows on every question, across every run in a test.
    win::SetDialogInputSource([this, script](const win::DialogView& view) mutable {
      views.push_back(view);
      EXPECT_FALSE(win::IsWindowEnabled(owner)) << "the owner is disabled while the dialog is open";
      // An empty script answers kAbandon, which ends a dialog still open with -1 instead of
      // waiting.
      if (script.empty()) return DialogInput{DialogInput::Kind::kAbandon, 0, ""};
      DialogInput next = script.front();
      script.pop_front();
      return next;
    });
  }

  // The lower-case name still finds TEST_DIALOG; 1234 reaches WM_INITDIALOG as lParam.
  win::INT_PTR Run() { return win::DialogBoxParamA(instance, "test_dialog", owner, &Procedure::Run, 1234); }

  win::HINSTANCE instance = nullptr;
  win::HWND owner = nullptr;
  std::vector<win::DialogView> views;
};

TEST_F(DialogTest, TheUsersKeysReachTheProcedureAsTheDialogManagerSendsThem) {
  using K = DialogInput::Kind;
  // Each case gives its script, the result Run must return (1 from OK, 2 from cancel) and the
  // texts the OK branch recorded, in order.
  struct Case {
    const char* what;
    std::deque<DialogInput> script;
    win::INT_PTR result;
    std::vector<std::string> okTexts;
  } cases[] = {
      {"Enter with the focus on OK, field empty: refused", {{K::kEnter, 0, ""}, {K::kEscape, 0, ""}}, 2, {""}},
      {"Enter after typing goes to the default button", {{K::kSetText, 1102, "abcdef"}, {K::kEnter, 0, ""}}, 1,
       {"abc"}},
      {"typed text is UTF-8, the item holds it in the code page",
       {{K::kSetText, 1102, "B\xC3\xBCro"}, {K::kEnter, 0, ""}}, 1, {"B\xFCr"}},
      {"press 1", {{K::kSetText, 1102, "x"}, {K::kPress, 1, ""}}, 1, {"x"}},
      {"Escape", {{K::kEscape, 0, ""}}, 2, {}},
      {"press 2", {{K::kPress, 2, ""}}, 2, {}},
      {"the close box", {{K::kClose, 0, ""}}, 2, {}},
      {"a press of no item changes nothing", {{K::kPress, 77, ""}, {K::kEscape, 0, ""}}, 2, {}},
  };
  // Answer replaces the source for each case; okTexts is cleared per case while views keeps
  // growing unchecked. After each run the owner must be enabled again and hold the focus.
  for (Case& c : cases) {
    Procedure::okTexts.clear();
    Answer(c.script);
    EXPECT_EQ(c.result, Run()) << c.what;
    EXPECT_EQ(c.okTexts, Procedure::okTexts) << c.what;
    EXPECT_TRUE(win::IsWindowEnabled(owner)) << c.what;
    EXPECT_EQ(owner, win::GetFocus()) << c.what;
  }
}

TEST_F(DialogTest, TheDialogStartsAsTheTemplateSaysAndTheProcedureGetsItsParameter) {
  Answer({{DialogInput::Kind::kEscape, 0, ""}});
  EXPECT_EQ(2, Run());
  EXPECT_EQ(1234, Procedure::initParam);
  // A single view, since Escape ends the dialog at the first question.
  ASSERT_EQ(1u, views.size());
  const win::DialogView& view = views[0];
  EXPECT_EQ("Caption", view.caption);
  EXPECT_EQ("TEST_DIALOG", view.templateName);
  EXPECT_EQ(owner, view.owner);
  ASSERT_EQ(4u, view.items.size());
  const int ids[] = {1, 2, 1102, -1};
  const char* classes[] = {"button", "button", "edit", "static"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ids[i], view.items[i].id);
    EXPECT_EQ(classes[i], view.items[i].windowClass);
    // WS_CHILD is present on every item though no template entry sets it.
    EXPECT_NE(0u, view.items[i].style & win::WS_CHILD);
  }
  EXPECT_EQ(win::ES_AUTOHSCROLL, view.items[2].style & win::ES_AUTOHSCROLL);
  EXPECT_FALSE(view.items[1].isDefault);
  EXPECT_TRUE(view.items[0].isDefault);
  EXPECT_TRUE(view.items[0].hasFocus) << "a TRUE WM_INITDIALOG focuses the first tab stop";
  EXPECT_EQ("Label", view.items[3].text);
  // Windows sends WM_SETFONT first to a template with a font; the POSIX side draws nothing and sends none.
  const auto first = std::find_if(Procedure::messages.begin(), Procedure::messages.end(),
                                  [](win::UINT message) { return message != win::WM_SETFONT; });
  // With leading WM_SETFONT skipped, the same check holds on both platforms: the first other
  // message must be WM_INITDIALOG.
  ASSERT_NE(Procedure::messages.end(), first);
  EXPECT_EQ(win::WM_INITDIALOG, *first);
  EXPECT_FALSE(win::IsWindow(view.dialog)) << "the dialog is destroyed when it ends";
}

TEST_F(DialogTest, ADialogOpenedFromADialogIsAnsweredBeforeItsOwner) {
  using K = DialogInput::Kind;
  Procedure::nestedResult = 0;
  // Three answers: "nest" to the outer dialog, Escape to the nested one, then Escape to the outer
  // one; each Escape ends its dialog with 2.
  Answer({{K::kSetText, 1102, "nest"}, {K::kEscape, 0, ""}, {K::kEscape, 0, ""}});
  EXPECT_EQ(2, Run());
  EXPECT_EQ(2, Procedure::nestedResult);
  std::vector<std::string> asked;
  for (const win::DialogView& view : views) asked.push_back(view.templateName);
  // The nested template has no name, so it is reported by its number as "#500".
  EXPECT_EQ((std::vector<std::string>{"TEST_DIALOG", "#500", "TEST_DIALOG"}), asked);
}

TEST_F(DialogTest, AnUnhandledCloseBecomesCancel) {
  Procedure::handleClose = false;
  Answer({{DialogInput::Kind::kClose, 0, ""}});
  EXPECT_EQ(2, Run());
  // The dialog's other messages (activation, painting, destruction on Windows) are left out.
  std::vector<win::UINT> closing;
  // Only these three kinds are kept, so the check holds whatever else each platform sends.
  for (win::UINT message : Procedure::messages) {
    if (message == win::WM_SYSCOMMAND || message == win::WM_CLOSE || message == win::WM_COMMAND)
      closing.push_back(message);
  }
  // The close command comes first, then WM_CLOSE, which the procedure declines, then the
  // WM_COMMAND the dialog manager makes of it, which ends the dialog through the IDCANCEL branch.
  EXPECT_EQ((std::vector<win::UINT>{win::WM_SYSCOMMAND, win::WM_CLOSE, win::WM_COMMAND}), closing);
}

TEST_F(DialogTest, FailuresGiveMinusOne) {
  EXPECT_EQ(-1, win::DialogBoxParamA(instance, "NO_SUCH", owner, &Procedure::Run, 0));
  EXPECT_EQ(win::ERROR_RESOURCE_NAME_NOT_FOUND, win::GetLastError());
  EXPECT_EQ(-1, win::DialogBoxParamA(instance, "TEST_DIALOG", reinterpret_cast<win::HWND>(0x1), &Procedure::Run, 0));
  EXPECT_EQ(-1, win::DialogBoxParamA(reinterpret_cast<win::HINSTANCE>(0x1), "TEST_DIALOG", owner, &Procedure::Run, 0));
  // The fault switches fail the next call only.
  ASSERT_TRUE(faults::Set("win.DialogBoxParamA"));
  ASSERT_TRUE(faults::Set("win.CreateDialogParamA"));
  // The set switch fails this call with ERROR_NOT_ENOUGH_MEMORY; the CreateDialogParamA switch is
  // spent on its next call, so the one after succeeds.
  EXPECT_EQ(-1, win::DialogBoxParamA(instance, "TEST_DIALOG", owner, &Procedure::Run, 0));
  EXPECT_EQ(win::ERROR_NOT_ENOUGH_MEMORY, win::GetLastError());
  EXPECT_EQ(nullptr, win::CreateDialogParamA(instance, "TEST_DIALOG", owner, &Procedure::Run, 0));
  EXPECT_EQ(win::ERROR_NOT_ENOUGH_MEMORY, win::GetLastError());
  win::HWND made = win::CreateDialogParamA(instance, "TEST_DIALOG", owner, &Procedure::Run, 0);
  EXPECT_NE(nullptr, made);
  win::DestroyWindow(made);
  // Drops any switch still left set.
  faults::ClearAll();
  // A dialog whose input ends while it is still open fails instead of waiting for ever.
  Answer({{DialogInput::Kind::kEnter, 0, ""}});
  // Enter on the empty field is refused, the script is then empty and the source abandons, so Run
  // returns -1; the owner must be enabled again on this path too.
  EXPECT_EQ(-1, Run());
  EXPECT_TRUE(win::IsWindowEnabled(owner));
}

TEST_F(DialogTest, ItemTextsAreCutToTheCountGiven) {
  win::HWND dialog = win::CreateDialogParamA(instance, "TEST_DIALOG", owner, &Procedure::Run, 0);
  ASSERT_NE(nullptr, dialog);
  // Twelve characters; the default limit of 30000 leaves them whole.
  EXPECT_TRUE(win::SetDlgItemTextA(dialog, 1102, "BRON12345678"));
  char buffer[11];
  // A buffer of 11 holds 10 characters and the terminator; the returned count leaves the
  // terminator out.
  EXPECT_EQ(10u, win::GetDlgItemTextA(dialog, 1102, buffer, sizeof buffer));
  EXPECT_STREQ("BRON123456", buffer);
  // An id with no item returns 0 and still writes an empty string.
  EXPECT_EQ(0u, win::GetDlgItemTextA(dialog, 999, buffer, sizeof buffer));
  EXPECT_STREQ("", buffer);
  // The item itself still holds all 12 characters.
  EXPECT_EQ(12, win::SendMessageA(win::GetDlgItem(dialog, 1102), win::WM_GETTEXTLENGTH, 0, 0));
  EXPECT_EQ(1102, win::GetDlgCtrlID(win::GetDlgItem(dialog, 1102)));
  // The low word is the default button's id, IDOK; the high word is DC_HASDEFID.
  EXPECT_EQ(static_cast<win::LRESULT>(win::MAKEWPARAM(1, win::DC_HASDEFID)),
            win::SendMessageA(dialog, win::DM_GETDEFID, 0, 0));
  win::DestroyWindow(dialog);
  EXPECT_EQ(nullptr, win::GetDlgItem(dialog, 1102)) << "items go with their dialog";
}

// An edit's limit stops what the user types, as a field that takes no more keys; what the program sets is
// not cut.
TEST_F(DialogTest, AnEditTakesNoMoreTypedCharactersThanItsLimit) {
  win::HWND field = nullptr;
  // Counts the questions so the switch answers each in turn.
  int step = 0;
  win::SetDialogInputSource([&](const win::DialogView& view) {
    views.push_back(view);
    field = win::GetDlgItem(view.dialog, 1102);
    switch (step++) {
      case 0:
        // 30000 is the limit an edit has before any EM_LIMITTEXT.
        EXPECT_EQ(30000, win::SendMessageA(field, win::EM_GETLIMITTEXT, 0, 0)) << "the default limit";
        win::SendMessageA(field, win::EM_LIMITTEXT, 3, 0);
        // With the limit of 3 set just above, only "abc" of "abcdef" is kept, as the next view
        // shows.
        return DialogInput{DialogInput::Kind::kSetText, 1102, "abcdef"};
      case 1:
        // Four ü of two bytes each; the limit counts characters, so three ü, six bytes, remain.
        return DialogInput{DialogInput::Kind::kSetText, 1102, "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"};
      default: return DialogInput{DialogInput::Kind::kEscape, 0, ""};
    }
  });
  EXPECT_EQ(2, Run());
  // Three questions: before the limit, after "abcdef" and after the ü text; the third is answered
  // with Escape.
  ASSERT_EQ(3u, views.size());
  EXPECT_EQ(30000, views[0].items[2].textLimit);
  EXPECT_EQ(3, views[1].items[2].textLimit);
  EXPECT_EQ("abc", views[1].items[2].text);
  EXPECT_EQ("\xC3\xBC\xC3\xBC\xC3\xBC", views[2].items[2].text) << "characters, not bytes";
  EXPECT_EQ(0, views[1].items[0].textLimit) << "a button has none";
  // A modeless dialog shows that the limit holds only for typed text.
  win::HWND dialog = win::CreateDialogParamA(instance, "TEST_DIALOG", owner, &Procedure::Run, 0);
  win::SendMessageA(win::GetDlgItem(dialog, 1102), win::EM_LIMITTEXT, 2, 0);
  EXPECT_TRUE(win::SetDlgItemTextA(dialog, 1102, "longer"));
  char text[16];
  EXPECT_EQ(6u, win::GetDlgItemTextA(dialog, 1102, text, sizeof text)) << "WM_SETTEXT passes the limit by";
  win::DestroyWindow(dialog);
}

TEST_F(DialogTest, ModelessPopupsAndTheirWindowData) {
  // 9 reaches WM_INITDIALOG and from there GWLP_USERDATA; no owner is given.
  win::HWND popup = win::CreateDialogParamA(instance, win::MAKEINTRESOURCEA(500), nullptr, &Procedure::Run, 9);
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(win::IsWindowVisible(popup)) << "the template is WS_VISIBLE";
  EXPECT_EQ(9, win::GetWindowLongPtrA(popup, win::GWLP_USERDATA));
  const win::LONG_PTR ex = win::GetWindowLongPtrA(popup, win::GWL_EXSTYLE);
  // Sets WS_EX_TOOLWINDOW and clears WS_EX_APPWINDOW, keeping the other bits, so
  // WS_EX_CONTROLPARENT, already in the dialog's extended style, survives.
  win::SetWindowLongPtrA(popup, win::GWL_EXSTYLE, (ex | win::WS_EX_TOOLWINDOW) & ~win::LONG_PTR{win::WS_EX_APPWINDOW});
  EXPECT_EQ(win::LONG_PTR{win::WS_EX_TOOLWINDOW | win::WS_EX_CONTROLPARENT},
            win::GetWindowLongPtrA(popup, win::GWL_EXSTYLE)) << "a dialog is a control parent";
  // An index no window has reads as 0 and sets ERROR_INVALID_INDEX.
  EXPECT_EQ(0, win::GetWindowLongPtrA(popup, 12345));
  EXPECT_EQ(win::ERROR_INVALID_INDEX, win::GetLastError());
  EXPECT_TRUE(win::ShowWindow(popup, win::SW_HIDE));
  EXPECT_FALSE(win::IsWindowVisible(popup));
  // The text "#500" finds the same numbered template.
  win::HWND byNumberText = win::CreateDialogParamA(instance, "#500", nullptr, &Procedure::Run, 0);
  EXPECT_NE(nullptr, byNumberText);
  win::DestroyWindow(byNumberText);
  EXPECT_TRUE(win::DestroyWindow(popup));
  EXPECT_FALSE(win::IsWindow(popup));
}

TEST_F(DialogTest, IconsComeFromTheModuleAndStayOnTheWindow) {
  win::HICON icon = win::LoadIconA(instance, win::MAKEINTRESOURCEA(7));
  ASSERT_NE(nullptr, icon);
  // A second load returns the handle of the first instead of a new one.
  EXPECT_EQ(icon, win::LoadIconA(instance, win::MAKEINTRESOURCEA(7)));
  EXPECT_EQ(16, win::IconResourceOf(icon)->width);
  EXPECT_EQ(nullptr, win::LoadIconA(instance, win::MAKEINTRESOURCEA(8)));
  EXPECT_EQ(win::ERROR_RESOURCE_NAME_NOT_FOUND, win::GetLastError());
  // The text "#9" finds the numbered icon, as "#500" finds the dialog.
  win::HICON listed = win::LoadIconA(instance, "#9");
  ASSERT_NE(nullptr, listed);
  EXPECT_NE(icon, listed);
  EXPECT_EQ(32, win::IconResourceOf(listed)->height);
#ifdef _WIN32
  // 7 is also an icon resource of this program and is loaded from it at the table's size; 9 is made.
  wide_calls::IconFacts facts;
  ASSERT_TRUE(wide_calls::ReadIcon(icon, &facts));
  EXPECT_EQ(16, facts.width);
  EXPECT_EQ(16, facts.height);
  EXPECT_TRUE(facts.colour);
  ASSERT_TRUE(wide_calls::ReadIcon(listed, &facts));
  EXPECT_EQ(32, facts.width);
  EXPECT_EQ(32, facts.height);
  EXPECT_FALSE(facts.colour);
#endif
  win::HWND dialog = win::CreateDialogParamA(instance, "TEST_DIALOG", nullptr, &Procedure::Run, 0);
  // WM_SETICON returns the previous small icon, none yet; the big slot stays empty.
  EXPECT_EQ(0, win::SendMessageA(dialog, win::WM_SETICON, win::ICON_SMALL, reinterpret_cast<win::LPARAM>(icon)));
  EXPECT_EQ(reinterpret_cast<win::LRESULT>(icon), win::SendMessageA(dialog, win::WM_GETICON, win::ICON_SMALL, 0));
  EXPECT_EQ(0, win::SendMessageA(dialog, win::WM_GETICON, win::ICON_BIG, 0));
  // The view reports the same icons the messages do.
  const win::DialogView view = win::ViewDialog(dialog);
  EXPECT_EQ(icon, view.smallIcon);
  EXPECT_EQ(nullptr, view.bigIcon);
  win::DestroyWindow(dialog);
}

TEST_F(DialogTest, PostedMessagesWaitInTheQueueUntilTaken) {
  win::HWND popup = win::CreateDialogParamA(instance, win::MAKEINTRESOURCEA(500), nullptr, &Procedure::Run, 0);
  // Posting to a live window queues the message; a handle that names no window is refused.
  EXPECT_TRUE(win::PostMessageA(popup, win::WM_USER + 5, 1, 2));
  EXPECT_FALSE(win::PostMessageA(reinterpret_cast<win::HWND>(0x3), win::WM_USER, 0, 0));
  win::MSG message{};
  // PM_NOREMOVE with the popup as filter only looks, leaving the message for the next call.
  EXPECT_TRUE(win::PeekMessageA(&message, popup, 0, 0, win::PM_NOREMOVE));
  // A range filter with any window takes the message out of the queue.
  EXPECT_TRUE(win::PeekMessageA(&message, nullptr, win::WM_USER, win::WM_USER + 10, win::PM_REMOVE));
  EXPECT_EQ(win::WM_USER + 5, message.message);
  EXPECT_EQ(2, message.lParam);
  // Within the range: Windows keeps its own messages (painting, activation) in the same queue.
  EXPECT_FALSE(win::PeekMessageA(&message, nullptr, win::WM_USER, win::WM_USER + 10, win::PM_REMOVE));
  // Clearing first leaves only the dispatched message, which DispatchMessageA hands to the
  // dialog's procedure.
  Procedure::messages.clear();
  win::DispatchMessageA(&message);
  EXPECT_EQ(std::vector<win::UINT>{win::WM_USER + 5}, Procedure::messages);
  win::DestroyWindow(popup);
}

// Programs take the dialogs' fault switches from BRONDEL_FAULTS, read at the first faultable call: this test
// runs itself as such a program.
constexpr const char* kFaults = "win.DialogBoxParamA,win.CreateDialogParamA:2";

// The same test runs twice. Without BRONDEL_FAULTS it starts this program again with the variable
// set and only this test selected; the child, seeing the variable, runs the checks and returns, so
// an exit code of 0 means they all passed.
TEST(DialogFaultSwitches, ComeFromTheEnvironmentOfAProgram) {
  if (std::getenv("BRONDEL_FAULTS") != nullptr) {  // the child
    // The child has no fixture, so it registers and unregisters the resources itself.
    ASSERT_TRUE(win::RegisterModuleResources(&kResources));
    // Were the switch not read, Escape ends the dialog with 2 instead of waiting for a user.
    win::SetDialogInputSource([](const win::DialogView&) { return DialogInput{DialogInput::Kind::kEscape, 0, ""}; });
    const win::HINSTANCE instance = win::GetModuleHandleA(nullptr);
    // Fails from the switch read from the environment, not from one set in code.
    EXPECT_EQ(-1, win::DialogBoxParamA(instance, "TEST_DIALOG", nullptr, &Procedure::Run, 0));
    EXPECT_EQ(win::ERROR_NOT_ENOUGH_MEMORY, win::GetLastError());
    EXPECT_EQ(2, win::DialogBoxParamA(instance, "TEST_DIALOG", nullptr, &Procedure::Run, 0)) << "the first call only";
    // With the ":2" suffix the test expects CreateDialogParamA to succeed once and fail on the
    // second call.
    win::HWND first = win::CreateDialogParamA(instance, "TEST_DIALOG", nullptr, &Procedure::Run, 0);
    EXPECT_NE(nullptr, first);
    EXPECT_EQ(nullptr, win::CreateDialogParamA(instance, "TEST_DIALOG", nullptr, &Procedure::Run, 0));
    EXPECT_EQ(win::ERROR_NOT_ENOUGH_MEMORY, win::GetLastError());
    win::DestroyWindow(first);
    win::SetDialogInputSource(nullptr);
    win::UnregisterModuleResources(&kResources);
    return;
  }
  // 4096 bytes for the program's own path.
  char self[4096];
  ASSERT_GT(win::GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  const std::string filter = "--gtest_filter=DialogFaultSwitches.ComeFromTheEnvironmentOfAProgram";
#ifdef _WIN32
  EXPECT_EQ(0, wide_calls::RunWithVariable(self, filter, "BRONDEL_FAULTS", kFaults));
#else
  // Sixty seconds bounds the child's run; its output and errors are shown if it fails.
  const test_common::ProgramRun run =
      test_common::RunProgram(self, {filter}, {{"BRONDEL_FAULTS", kFaults}}, std::chrono::seconds(60));
  EXPECT_EQ(0, run.exitCode) << run.output << run.errors;
#endif
}

}  // namespace
