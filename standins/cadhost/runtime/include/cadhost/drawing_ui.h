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

}  // namespace cadhost
