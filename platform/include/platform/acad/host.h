// The host application itself: its version and release numbers, and its main window.
#pragma once

#include "platform/acad/registry.h"

namespace acad {

class AcDbDatabase;

// Services of the host application as a whole.
class ACAD_PORT_CLASS AcDbHostApplicationServices {
 public:
  AcDbHostApplicationServices() = default;
  AcDbHostApplicationServices(const AcDbHostApplicationServices&) = delete;
  AcDbHostApplicationServices& operator=(const AcDbHostApplicationServices&) = delete;
  virtual ~AcDbHostApplicationServices();
  // The host's version text, for example "23.0s (cadhost)". Stays valid for the life of the process.
  virtual const wchar_t* versionString() const = 0;
  // The host's release numbers: 23.0 for the 2019 release, 22.0 for the 2018 release.
  virtual int releaseMajorVersion() const = 0;
  virtual int releaseMinorVersion() const = 0;
  // The database of the current drawing; null when no drawing is open (acad/database.h).
  AcDbDatabase* workingDatabase() const;
};

AcDbHostApplicationServices* acdbHostApplicationServices();

// The host's main window, a window of the win port's window table (owner of message boxes and dialogs). It
// starts enabled, in the foreground and with the keyboard focus; the win port's EnableWindow,
// SetForegroundWindow and SetFocus change that (win/window_state.h).
void* adsw_acadMainWnd();

}  // namespace acad
