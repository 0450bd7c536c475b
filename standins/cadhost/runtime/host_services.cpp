// The host application: version text, release numbers and the main window.
#include "platform/acad/host.h"

#include <string>

#include "cadhost/host_settings.h"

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

// The main window is no real window here; its handle only has to be unique and stable.
char mainWindowTag;

}  // namespace

AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

AcDbHostApplicationServices* acdbHostApplicationServices() { return &Services(); }

void* adsw_acadMainWnd() { return &mainWindowTag; }

}  // namespace acad

namespace cadhost {

void SetRelease(int major, int minor) { acad::Services().Set(major, minor); }

MainWindowState& MainWindow() {
  static MainWindowState state{true, true, acad::adsw_acadMainWnd()};
  return state;
}

}  // namespace cadhost
