// Applications: loading through the entry point's messages, unlocking, unloading, the dynamic linker.
#include "platform/acad/app.h"

#include <list>
#include <string>

#include "cadhost/applications.h"
#include "cadhost/names.h"
#include "platform/acad/types.h"
#include "platform/win/error.h"
#include "platform/win/library.h"
#include "host_files.h"
#include "registry_internal.h"

namespace cadhost {
namespace {

// One loaded application. Its address is the packet handed to its entry point, so entries never move.
struct Application {
  // name is the file-name part of path and is what Find matches against.
  std::wstring name;
  std::string path;
  win::HMODULE module = nullptr;
  acad::AcRxEntryPointFunction entry = nullptr;
  // Starts true; only acrxUnlockApplication clears it, and acedArxUnload refuses an entry that is
  // still locked.
  bool locked = true;
  bool mdiAware = false;
  // An entry is listed before it answers initialisation, so it can be found during its own
  // kInitAppMsg. LoadedApplications, acedArxUnload and UnloadAllApplications treat an entry that
  // is not initialised as not loaded.
  bool initialised = false;  // the initialise message was answered kRetOK
};

// A list keeps each element's address fixed while others are added or erased, which the packet
// pointers rely on. The heap object is never deleted, so it is still there during static
// destruction.
std::list<Application>& Applications() {
  static auto* applications = new std::list<Application>();
  return *applications;
}

std::string& LastError() {
  static std::string text;
  return text;
}

std::wstring FileNameOf(const std::wstring& path) {
  const auto cut = path.find_last_of(L"/\\");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// The application named by a path or file name, with or without its extension.
Application* Find(const std::wstring& nameOrPath) {
  // Compares only the file-name part, either whole or cut before its last dot. "C:\x\tool.arx",
  // "tool.arx" and "tool" all find "tool.arx", and the earliest loaded match wins.
  const std::wstring name = FileNameOf(nameOrPath);
  for (Application& application : Applications()) {
    const std::wstring& own = application.name;
    const auto dot = own.find_last_of(L'.');
    if (SameName(own, name) || (dot != std::wstring::npos && SameName(own.substr(0, dot), name))) {
      return &application;
    }
  }
  return nullptr;
}

// The packet is the entry's own address, so lookup is by pointer identity; any other pointer gives
// null.
Application* FindPacket(void* packet) {
  for (Application& application : Applications()) {
    if (&application == packet) return &application;
  }
  return nullptr;
}

// Erases by address; a pointer not in the list changes nothing.
void Forget(Application* application) {
  for (auto it = Applications().begin(); it != Applications().end(); ++it) {
    if (&*it == application) {
      Applications().erase(it);
      return;
    }
  }
}

// Sends a message and turns anything thrown out of the module into a refusal.
acad::AcRx::AppRetCode Send(Application& application, acad::AcRx::AppMsgCode message) {
  // Any exception from the entry point becomes kRetError, so a throwing initialise is handled as a
  // refusal.
  try {
    return application.entry(message, &application);
  } catch (...) {
    return acad::AcRx::kRetError;
  }
}

// MDI awareness is set by packet from inside the application and queried by name from outside.
class DynamicLinker final : public acad::AcRxDynamicLinker {
 public:
  bool registerAppMDIAware(void* appId) override {
    Application* application = FindPacket(appId);
    if (application == nullptr) return false;
    application->mdiAware = true;
    return true;
  }
  bool isAppMDIAware(const wchar_t* appName) const override {
    const Application* application = appName != nullptr ? Find(appName) : nullptr;
    return application != nullptr && application->mdiAware;
  }
};

}  // namespace

namespace detail {
acad::AcRxDynamicLinker* NewDynamicLinker() { return new DynamicLinker(); }
}  // namespace detail

std::vector<ApplicationInfo> LoadedApplications() {
  std::vector<ApplicationInfo> list;
  for (const Application& application : Applications()) {
    if (application.initialised) {
      list.push_back({application.name, application.path, application.locked, application.mdiAware});
    }
  }
  return list;
}

std::string LastApplicationError() { return LastError(); }

void UnloadAllApplications() {
  // Messages may load or unload applications themselves; take one at a time from the end.
  while (!Applications().empty()) {
    // The back entry is read again on each pass because the previous message may have changed the
    // list.
    Application& last = Applications().back();
    if (last.initialised) Send(last, acad::AcRx::kUnloadAppMsg);
    Applications().pop_back();
  }
}

}  // namespace cadhost

namespace acad {

int acedArxLoad(const wchar_t* application) {
  using cadhost::Application;
  std::string& error = cadhost::LastError();
  // A null or empty name gives RTERROR with ERROR_INVALID_PARAMETER.
  if (application == nullptr || *application == L'\0') {
    error = "No application given.";
    win::SetLastError(win::ERROR_INVALID_PARAMETER);
    return RTERROR;
  }
  const std::wstring requested(application);
  // A repeated load returns RTNORM and clears the error without loading the library again.
  if (Application* loaded = cadhost::Find(requested)) {
    // Loaded already, or being initialised further up the stack: the host counts it as loaded.
    (void)loaded;
    error.clear();
    return RTNORM;
  }
  const std::string utf8 = cadhost::Utf8FromWide(requested);
  // The path is wide, any Unicode name: it is found as it is, never through the ANSI code page.
  const std::string file = cadhost::HostFileOf(requested);
  std::string reason;
  win::HMODULE module = cadhost::LoadApplicationLibrary(file, reason);
  if (module == nullptr) {
    // The loader's error code is saved before the message is built and restored after, so the
    // caller sees the loader's code.
    const win::DWORD code = win::GetLastError();
    error = "cannot load \"" + utf8 + "\": " + reason;
    win::SetLastError(code);
    return RTERROR;
  }
  auto entry = reinterpret_cast<AcRxEntryPointFunction>(win::GetProcAddress(module, ACRX_ENTRY_POINT_NAME));
  // A library without the entry point is freed and never listed.
  if (entry == nullptr) {
    win::FreeLibrary(module);
    error = "\"" + utf8 + "\" is not an application: it has no entry point " + ACRX_ENTRY_POINT_NAME;
    win::SetLastError(win::ERROR_PROC_NOT_FOUND);
    return RTERROR;
  }

  auto& applications = cadhost::Applications();
  // The entry is listed before kInitAppMsg, so that during initialisation the application's packet
  // works for registerAppMDIAware and acrxUnlockApplication.
  applications.push_back(Application{});
  Application& added = applications.back();
  added.path = file;
  added.name = cadhost::FileNameOf(cadhost::WideFromUtf8(added.path));
  added.module = module;
  added.entry = entry;
  if (cadhost::Send(added, AcRx::kInitAppMsg) != AcRx::kRetOK) {
    // On refusal the entry is removed and the library freed, leaving nothing listed.
    cadhost::Forget(&added);
    win::FreeLibrary(module);
    error = "\"" + utf8 + "\" refused to initialise";
    win::SetLastError(win::ERROR_DLL_INIT_FAILED);
    return RTERROR;
  }
  added.initialised = true;
  error.clear();
  return RTNORM;
}

int acedArxUnload(const wchar_t* application) {
  using cadhost::Application;
  std::string& error = cadhost::LastError();
  const std::wstring requested = application != nullptr ? application : L"";
  const std::string utf8 = cadhost::Utf8FromWide(requested);
  Application* loaded = requested.empty() ? nullptr : cadhost::Find(requested);
  // Not found, not initialised, locked or refusing the message each give RTERROR and leave the
  // application loaded.
  if (loaded == nullptr || !loaded->initialised) {
    error = "\"" + utf8 + "\" is not loaded";
    return RTERROR;
  }
  if (loaded->locked) {
    error = "\"" + utf8 + "\" is locked and cannot be unloaded";
    return RTERROR;
  }
  if (cadhost::Send(*loaded, AcRx::kUnloadAppMsg) != AcRx::kRetOK) {
    error = "\"" + utf8 + "\" refused to unload";
    return RTERROR;
  }
  // The module handle is copied first because Forget destroys the entry that holds it.
  win::HMODULE module = loaded->module;
  cadhost::Forget(loaded);
  win::FreeLibrary(module);
  error.clear();
  return RTNORM;
}

bool acrxUnlockApplication(void* appId) {
  // Unlocking goes by packet; a pointer that is not a loaded entry's packet returns false.
  cadhost::Application* application = cadhost::FindPacket(appId);
  if (application == nullptr) return false;
  application->locked = false;
  return true;
}

bool acrxApplicationIsLocked(const wchar_t* application) {
  const cadhost::Application* loaded = application != nullptr ? cadhost::Find(application) : nullptr;
  return loaded != nullptr && loaded->locked;
}

}  // namespace acad
