// The host's identity and its main window, as the cadhost program sets them and tests read them.
#pragma once

namespace cadhost {

// The release the host plays (23.0, the 2019 release, unless set); the version text follows it.
void SetRelease(int major, int minor);

// Main window state, changed by the window calls of the system (enable, foreground, focus).
struct MainWindowState {
  bool enabled = true;
  bool foreground = true;
  void* focus = nullptr;  // the window with the keyboard focus; the main window at start
};
MainWindowState& MainWindow();

}  // namespace cadhost
