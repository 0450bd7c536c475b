#include "support/debug_log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/win/error.h"
#include "platform/win/files.h"
#include "platform/win/folders.h"
#include "platform/win/module.h"
#include "platform/win/types.h"

namespace support {
namespace {

win::HANDLE logFile = win::INVALID_HANDLE_VALUE;
std::string logPath;

bool LogOpen() { return logFile != win::INVALID_HANDLE_VALUE; }

// Appending, shared with readers; every flush is also committed to disk (FlushDebugLog).
win::HANDLE OpenForAppending(const std::string& path) {
  if (path.empty()) return win::INVALID_HANDLE_VALUE;
  return win::CreateFileA(path.c_str(), win::GENERIC_READ | win::FILE_APPEND_DATA,
                          win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, nullptr, win::OPEN_ALWAYS,
                          win::FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file's size; 0 when it cannot be told (the log is then kept, not restarted).
unsigned long long FileSize(win::HANDLE file) {
  win::DWORD high = 0;
  const win::DWORD low = win::GetFileSize(file, &high);
  if (low == win::INVALID_FILE_SIZE && win::GetLastError() != 0) return 0;
  return (static_cast<unsigned long long>(high) << 32) | low;
}

void Write(const char* text) {
  win::DWORD written = 0;
  win::WriteFile(logFile, text, static_cast<win::DWORD>(std::strlen(text)), &written, nullptr);
}

// The local time of `now`, without the shared buffer of std::localtime (the host's other modules may use it at
// the same time): each C runtime's reentrant form.
std::tm LocalTime(std::time_t now) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

void WriteStamp(const char* what) {
  const std::tm local = LocalTime(std::time(nullptr));
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  char line[64];
  std::snprintf(line, sizeof line, "%s %s ", what, date);
  Write(line);
  std::snprintf(line, sizeof line, "%s\n", time);
  Write(line);
}

std::string TemporaryFolderLog() {
  char folder[win::MAX_PATH];
  const win::DWORD length = win::GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return {};
  return std::string(folder) + kDebugLogFileName;  // the folder ends in a separator
}

// The log beside the executable; "" when its path has no folder part.
std::string ExecutableFolderLog() {
  char executable[4096];
  const win::DWORD length = win::GetModuleFileNameA(nullptr, executable, sizeof executable);
  if (length == 0 || length >= sizeof executable) return {};
  const std::string path(executable, length);
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1) + kDebugLogFileName;  // with the separator the path itself uses
}

// Closes the log with its stop line when the module is unloaded.
struct CloseAtUnload {
  ~CloseAtUnload() { CloseDebugLog(); }
} closeAtUnload;

}  // namespace

int OpenDebugLogAt(const std::string& besideExecutable, const std::string& inTemporaryFolder) {
  if (LogOpen()) return 0;
  std::string path = besideExecutable.empty() ? inTemporaryFolder : besideExecutable;
  win::HANDLE file = OpenForAppending(path);
  if (file == win::INVALID_HANDLE_VALUE && path != inTemporaryFolder) {
    path = inTemporaryFolder;
    file = OpenForAppending(path);
  }
  if (file != win::INVALID_HANDLE_VALUE && FileSize(file) > kDebugLogRestartSize) {
    win::CloseHandle(file);
    win::DeleteFileA(path.c_str());
    file = OpenForAppending(path);
  }
  if (file == win::INVALID_HANDLE_VALUE) return -1;
  logFile = file;
  logPath = path;
  WriteStamp("Start log");
  return 0;
}

int OpenDebugLog() {
  if (LogOpen()) return 0;
  const std::string temporary = TemporaryFolderLog();
  return OpenDebugLogAt(ExecutableFolderLog(), temporary);
}

void CloseDebugLog() {
  if (!LogOpen()) return;
  WriteStamp("Stop log");
  FlushDebugLog();
  win::CloseHandle(logFile);
  logFile = win::INVALID_HANDLE_VALUE;
  logPath.clear();
}

void FlushDebugLog() {
  if (LogOpen()) win::FlushFileBuffers(logFile);
}

std::string DebugLogPath() { return logPath; }

void WriteDebugLog(const std::string& text) {
  if (LogOpen()) Write(text.c_str());
}

}  // namespace support
