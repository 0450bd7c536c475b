// The host application: version text, release numbers and the main window.
#include "platform/acad/host.h"

#include <string>

#include "cadhost/host_settings.h"
#include "cadhost/host_window.h"
#include "platform/win/window.h"
#include "platform/win/window_state.h"

namespace acad {
namespace {

class HostServices final : public AcDbHostApplicationServices {
 public:
  const wchar_t* versionString() const override { return version_.c_str(); }
  int releaseMajorVersion() const override { return major_; }
  int releaseMinorVersion() const override { return minor_; }

  void Set(int major, int minor) {
    major_ = major;
    minor_ = minor;
    version_ = std::to_wstring(major) + L"." + std::to_wstring(minor) + L"s (cadhost)";
  }

 private:
  int major_ = 0;
  int minor_ = 0;
  std::wstring version_;
};

HostServices& Services() {
  static auto* services = [] {
    auto* created = new HostServices();
    created->Set(23, 0);
    return created;
  }();
  return *services;
}

}  // namespace

AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

AcDbHostApplicationServices* acdbHostApplicationServices() { return &Services(); }

// The main window is an entry of the process's window table, so that dialogs and message boxes can be owned
// by it and centred on it. It is made on first use, in the foreground with the focus, and lives as long as
// the process.
void* adsw_acadMainWnd() {
  static win::HWND window = [] {
    win::HWND created = cadhost::CreateHostWindow("cadhost");
    win::SetForegroundWindow(created);
    win::SetFocus(created);
    return created;
  }();
  return window;
}

}  // namespace acad

namespace cadhost {

void SetRelease(int major, int minor) { acad::Services().Set(major, minor); }

}  // namespace cadhost
