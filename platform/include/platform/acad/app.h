// Applications (modules) of the host: the entry point every module exports, its messages, loading and
// unloading through the host, and unlocking.
//
// An application is a shared library that exports the C function "acrxEntryPoint". The host calls it with
// kInitAppMsg right after loading it and with kUnloadAppMsg before unloading it; the packet identifies the
// application to the calls below for as long as it is loaded.
#pragma once

namespace acad {

namespace AcRx {
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kCfgMsg = 6,
  kEndMsg = 7,
  kQuitMsg = 8,
  kSaveMsg = 9,
  kDependencyMsg = 10,
  kNoDependencyMsg = 11,
  kOleUnloadAppMsg = 12,
  kPreQuitMsg = 13,
  kInitDialogMsg = 14,
  kEndDialogMsg = 15,
  kSuspendMsg = 16,
};

enum AppRetCode {
  kRetOK = 0,
  kRetError = 3,
};
}  // namespace AcRx

// The exported entry point of an application, found by this name.
using AcRxEntryPointFunction = AcRx::AppRetCode (*)(AcRx::AppMsgCode message, void* packet);
inline constexpr const char* ACRX_ENTRY_POINT_NAME = "acrxEntryPoint";

// Loads an application: finds the file (without regard to letter case, '\\' or '/' between folders), loads
// it, finds its entry point and sends kInitAppMsg. Returns RTNORM (> 0) when the application answered kRetOK
// or was already loaded (then nothing is sent again); RTERROR otherwise, with the library closed again and
// win::GetLastError() set: ERROR_MOD_NOT_FOUND (missing or not a library), ERROR_BAD_EXE_FORMAT (a cut-off or
// damaged library, or one for another machine), ERROR_PROC_NOT_FOUND (no entry
// point), ERROR_DLL_INIT_FAILED (the application refused the initialisation).
int acedArxLoad(const wchar_t* application);

// Unloads an application given by its path or file name (without regard to case). Sends kUnloadAppMsg and
// closes the library when the application has unlocked itself and answered kRetOK. Returns RTNORM, or
// RTERROR when it is not loaded, still locked, or refused the unload (it stays loaded then).
int acedArxUnload(const wchar_t* application);

// Allows the host to unload the application later; until then it is locked. appId is the packet of its
// entry point. False for a packet that is not a loaded application's.
bool acrxUnlockApplication(void* appId);
bool acrxApplicationIsLocked(const wchar_t* application);

}  // namespace acad
