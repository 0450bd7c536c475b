/*
 * Wraps the few direct Windows calls the tests need, taking UTF-8 strings and converting them to
 * wide ones through std::filesystem::u8path, or running a child with one extra environment
 * variable. ReadIcon and RunWithVariable release what they create before returning: the icon's
 * bitmaps, the variable and both process handles.
 */
#include "wide_calls.h"

#include <filesystem>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace wide_calls {

void SetVariable(const char* name, const char* utf8) {
  const std::wstring wideName = std::filesystem::u8path(name).wstring();
  if (utf8 == nullptr) {
    ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
  } else {
    ::SetEnvironmentVariableW(wideName.c_str(), std::filesystem::u8path(utf8).wstring().c_str());
  }
}

void* LoadLibraryUtf8(const std::string& utf8Path) {
  return ::LoadLibraryW(std::filesystem::u8path(utf8Path).wstring().c_str());
}

bool ReadIcon(void* icon, IconFacts* facts) {
  ICONINFO info{};
  // GetIconInfo hands back new bitmaps that the caller must delete.
  if (!::GetIconInfo(static_cast<HICON>(icon), &info)) return false;
  BITMAP bitmap{};
  const bool colour = info.hbmColor != nullptr;
  // A monochrome icon has no colour bitmap, so its size is read from the mask.
  const bool read = ::GetObjectA(colour ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) != 0;
  // Both bitmaps are deleted before the read result is checked, so a failed read leaks neither.
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  if (!read) return false;
  facts->width = bitmap.bmWidth;
  // A monochrome mask 64 pixels high gives a height of 32.
  facts->height = colour ? bitmap.bmHeight : bitmap.bmHeight / 2;  // a monochrome mask holds AND over XOR
  facts->colour = colour;
  return true;
}

int RunWithVariable(const std::string& program, const std::string& arguments, const char* name, const char* value) {
  // Quoted, so a program path with spaces stays the first word.
  std::string line = "\"" + program + "\" " + arguments;
  ::SetEnvironmentVariableA(name, value);
  STARTUPINFOA startup{};
  // cb must hold the structure's size before CreateProcessA reads it.
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // With a null environment the child inherits this process's environment, so the variable set
  // just before reaches it. It is removed right after, whether or not the start worked.
  const BOOL started =
      ::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  ::SetEnvironmentVariableA(name, nullptr);
  if (!started) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.hProcess, &code);
  } else {
    ::TerminateProcess(process.hProcess, 1);
    // A child still running after 60000 ms is terminated and reported as -1, like one that failed
    // to start.
    code = static_cast<DWORD>(-1);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // An exit code of 0xFFFFFFFF also comes back as -1.
  return static_cast<int>(code);
}

}  // namespace wide_calls
