// Message boxes on the command line: the box's caption, text and buttons are printed, and the next input line
// answers it (OK, Yes, No or Cancel; Enter takes the default button; "^C" is Escape, which a Yes/No box ignores).
#include <cwctype>

#include "cadhost/drawing_ui.h"
#include "cadhost/host_window.h"
#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"
#include "platform/win/message_box.h"

namespace cadhost {

namespace {

struct Button {
  const char* name;
  int id;
};

std::vector<Button> ButtonsOf(win::UINT type) {
  switch (type & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL: return {{"OK", win::IDOK}, {"Cancel", win::IDCANCEL}};
    case win::MB_YESNOCANCEL: return {{"Yes", win::IDYES}, {"No", win::IDNO}, {"Cancel", win::IDCANCEL}};
    case win::MB_YESNO: return {{"Yes", win::IDYES}, {"No", win::IDNO}};
    default: return {{"OK", win::IDOK}};
  }
}

const char* IconName(win::UINT type) {
  switch (type & win::MB_ICONMASK) {
    case win::MB_ICONERROR: return "error";
    case win::MB_ICONQUESTION: return "question";
    case win::MB_ICONWARNING: return "warning";
    case win::MB_ICONINFORMATION: return "information";
    default: return "no icon";
  }
}

const char* ModalityName(win::UINT type) {
  if (type & win::MB_TASKMODAL) return "task-modal";
  if (type & win::MB_SYSTEMMODAL) return "system-modal";
  return "owner-modal";
}

void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

bool SameWord(const std::string& a, const char* b) {
  std::string::size_type i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::towupper(static_cast<unsigned char>(a[i])) != std::towupper(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == 0;
}

std::vector<MessageBoxRecord>& Records() {
  static std::vector<MessageBoxRecord> records;
  return records;
}

int AnswerOnCommandLine(const win::MessageBoxRequest& request) {
  const std::vector<Button> buttons = ButtonsOf(request.type);
  std::size_t defaultIndex = 0;
  if (request.type & win::MB_DEFBUTTON2) defaultIndex = 1;
  if (request.type & win::MB_DEFBUTTON3) defaultIndex = 2;
  if (defaultIndex >= buttons.size()) defaultIndex = 0;
  // Escape closes a box that has Cancel, or one with OK only; a Yes/No box cannot be escaped.
  int escape = buttons.size() == 1 ? win::IDOK : 0;
  // With nobody left to answer, a box gets the answer that changes nothing: Escape, or else No.
  int unanswered = 0;
  std::string choices;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].id == win::IDCANCEL) escape = win::IDCANCEL;
    if (buttons[i].id == win::IDNO) unanswered = win::IDNO;
    choices += std::string(i ? "/" : "") + buttons[i].name;
  }
  if (escape != 0) unanswered = escape;
  if (unanswered == 0) unanswered = buttons[defaultIndex].id;

  Print("\n** " + request.caption + " (" + IconName(request.type) + ", " + ModalityName(request.type) + ") **\n" +
        request.text + "\n");
  int answer = 0;
  while (answer == 0) {
    Print("[" + choices + "] <" + buttons[defaultIndex].name + ">: ");
    std::string line;
    const InputKind kind = NextInput(line);
    if (kind == InputKind::kEnd) {
      answer = unanswered;
      break;
    }
    if (kind == InputKind::kCancel) {
      Print(kCancelText);
      if (escape == 0) continue;  // the box stays and asks again
      answer = escape;
      break;
    }
    if (line.empty()) {
      answer = buttons[defaultIndex].id;
      break;
    }
    for (const Button& button : buttons)
      if (SameWord(line, button.name)) answer = button.id;
    if (answer == 0) Print("Answer " + choices + ".\n");
  }
  Records().push_back({request.owner, request.caption, request.text, request.type, answer});
  return answer;
}

}  // namespace

void InstallCommandLineMessageBoxes() {
  win::SetMessageBoxAnswerSource(AnswerOnCommandLine);
  AnswerDialogsOfApplications();
}

const std::vector<MessageBoxRecord>& MessageBoxesShown() { return Records(); }
void ForgetMessageBoxes() { Records().clear(); }

}  // namespace cadhost
