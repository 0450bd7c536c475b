// The CAD host's user interface around the drawing: message boxes answered on the command line.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace cadhost {

// Makes every message box of the process show on the command line and take its answer from the input:
// "OK", "Yes", "No" or "Cancel" (any case), Enter for the default button, "^C" for Escape (Cancel, or OK on
// a box with OK only). At the end of the input a box gets Escape, or its default button when it has no
// Cancel. Any other answer asks again.
void InstallCommandLineMessageBoxes();

// Every box answered on the command line, with its owner, caption, text, type bits (buttons, icon, modality)
// and the button given.
struct MessageBoxRecord {
  win::HWND owner = nullptr;
  std::string caption;
  std::string text;
  win::UINT type = 0;
  int answer = 0;
};
const std::vector<MessageBoxRecord>& MessageBoxesShown();
void ForgetMessageBoxes();

// Makes every modal dialog of the process show on the command line (caption, template, each item with its id,
// class and text, the default button and the focus) and take what the user does from the input:
//   set <item id> <text>   type the text into the item (the rest of the line, blanks included)
//   press <item id>        click a button
//   close                  the close box
//   (empty line)           Enter: the default button
//   ^C                     Escape: Cancel
// Anything else asks again. At the end of the input a dialog gets Escape, and fails when that leaves it open.
void InstallCommandLineDialogs();

// Every dialog that asked on the command line: its template, caption, owner and the answers given, in order
// (as typed; Enter as "", Escape as "^C", the end of the input as "<end>").
struct DialogRecord {
  win::HWND dialog = nullptr;
  win::HWND owner = nullptr;
  std::string templateName;
  std::string caption;
  std::vector<std::string> answers;
};
const std::vector<DialogRecord>& DialogsShown();
void ForgetDialogs();

}  // namespace cadhost
