// Modal dialogs on the command line: the dialog is printed with its items, and each input line is one thing the
// user does in it (see cadhost/drawing_ui.h).
#include <cstdlib>
#include <string>

#include "cadhost/drawing_ui.h"
#include "cadhost/host_window.h"
#include "cadhost/input_source.h"
#include "cadhost/names.h"
#include "platform/acad/print.h"
#include "platform/win/dialog_input.h"

namespace cadhost {

namespace {

// Answers dialogs from command-line input. AnswerOnCommandLine, installed as the dialog input
// source by InstallCommandLineDialogs, prints a dialog with its items the first time it comes up
// and turns each input line into one DialogInput. Every dialog gets a DialogRecord in a static
// list, and each answer given to it is appended there. DialogsShown exposes that list and
// ForgetDialogs empties it.
constexpr int kDefaultEditLimit = 30000;

void Print(const std::string& utf8) { acad::acutPrintf(L"%ls", WideFromUtf8(utf8).c_str()); }

// An edit whose limit was set below what an edit takes by default.
bool HasOwnLimit(const win::DialogItemView& item) { return item.textLimit > 0 && item.textLimit < kDefaultEditLimit; }

// Skips UTF-8 continuation bytes (10xxxxxx), so each encoded character counts once: "é" is two
// bytes but counts 1.
std::size_t CharacterCount(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// A function-local static, so the list exists before the first dialog and lasts until the program
// ends.
std::vector<DialogRecord>& Records() {
  static std::vector<DialogRecord> records;
  return records;
}

DialogRecord& RecordOf(const win::DialogView& view) {
  std::vector<DialogRecord>& records = Records();
  // Only a dialog different from the last record's starts a new record and is printed; the same
  // dialog asking again reuses the record without reprinting.
  if (records.empty() || records.back().dialog != view.dialog) {
    DialogRecord record;
    record.dialog = view.dialog;
    record.owner = view.owner;
    record.templateName = view.templateName;
    record.caption = view.caption;
    records.push_back(record);
    std::string text = "\n** Dialog \"" + view.caption + "\" (" + view.templateName + ") **\n";
    for (const win::DialogItemView& item : view.items) {
      text += "  [" + std::to_string(item.id) + "] " + item.windowClass + " \"" + item.text + "\"";
      if (item.isDefault) text += " (default)";
      // Only limits below the default are shown, so ordinary edits print no limit.
      if (HasOwnLimit(item)) text += " (at most " + std::to_string(item.textLimit) + " characters)";
      text += "\n";
    }
    Print(text);
  }
  return records.back();
}

// The item id after a keyword ("press 1", "set 1102 text"); false when there is none.
bool ReadId(const std::string& line, std::size_t start, int& id, std::size_t& end) {
  // strtol skips leading blanks and takes a sign, so "press  -3" yields -3. Example: "set 1102
  // abc" read from 4 gives id 1102 and end 8, the offset of the blank.
  const char* begin = line.c_str() + start;
  char* stop = nullptr;
  const long value = std::strtol(begin, &stop, 10);
  if (stop == begin) return false;
  id = static_cast<int>(value);
  end = static_cast<std::size_t>(stop - line.c_str());
  return true;
}

win::DialogInput AnswerOnCommandLine(const win::DialogView& view) {
  DialogRecord& record = RecordOf(view);
  win::DialogInput input;
  // Loops only on unrecognised lines; every other branch returns one input.
  for (;;) {
    std::string focus;
    // If several items claim focus, the last one listed is shown.
    for (const win::DialogItemView& item : view.items)
      if (item.hasFocus) focus = std::to_string(item.id);
    Print("Dialog [set <id> <text>/press <id>/close] <Enter: default button>" +
          (focus.empty() ? std::string() : ", focus " + focus) + ": ");
    std::string line;
    const InputKind kind = NextInput(line);
    if (kind == InputKind::kEnd) {
      // A second end of input in a row on the same dialog abandons it; the first one only escapes.
      const bool again = !record.answers.empty() && record.answers.back() == "<end>";
      record.answers.push_back("<end>");
      input.kind = again ? win::DialogInput::Kind::kAbandon : win::DialogInput::Kind::kEscape;
      Print(kCancelText);
      return input;
    }
    if (kind == InputKind::kCancel) {
      record.answers.push_back("^C");
      input.kind = win::DialogInput::Kind::kEscape;
      Print(kCancelText);
      return input;
    }
    std::size_t end = 0;
    if (line.empty()) {
      input.kind = win::DialogInput::Kind::kEnter;
    } else if (line == "close") {
      input.kind = win::DialogInput::Kind::kClose;
    } else if (line.compare(0, 6, "press ") == 0 && ReadId(line, 6, input.itemId, end) && end == line.size()) {
      input.kind = win::DialogInput::Kind::kPress;
    } else if (line.compare(0, 4, "set ") == 0 && ReadId(line, 4, input.itemId, end) &&
               (end == line.size() || line[end] == ' ')) {
      input.kind = win::DialogInput::Kind::kSetText;
      // Everything after the single separating blank is the text, further blanks included.
      input.text = end < line.size() ? line.substr(end + 1) : "";
      // The field stops taking keys at its limit: the user sees it while typing.
      for (const win::DialogItemView& item : view.items)
        if (item.id == input.itemId && item.textLimit > 0 &&
            CharacterCount(input.text) > static_cast<std::size_t>(item.textLimit))
          Print("Item " + std::to_string(item.id) + " takes at most " + std::to_string(item.textLimit) +
                " characters; the rest was not typed.\n");
    } else {
      Print("Answer set <item id> <text>, press <item id>, close, Enter or ^C.\n");
      continue;
    }
    // Only recognised answers are recorded; help-text lines leave no trace in the record.
    record.answers.push_back(line);
    return input;
  }
}

}  // namespace

void InstallCommandLineDialogs() {
  win::SetDialogInputSource(AnswerOnCommandLine);
  AnswerDialogsOfApplications();
}

const std::vector<DialogRecord>& DialogsShown() { return Records(); }
void ForgetDialogs() { Records().clear(); }

}  // namespace cadhost
