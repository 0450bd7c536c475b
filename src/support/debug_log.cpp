#include "support/debug_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/win/folders.h"
#include "platform/win/module.h"
#include "platform/win/types.h"

namespace support {
namespace {

std::FILE* logFile = nullptr;
std::string logPath;

// Appending in text mode; every flush is also committed to disk (FlushDebugLog).
std::FILE* OpenForAppending(const std::string& path) {
  if (path.empty()) return nullptr;
  return std::fopen(path.c_str(), "a+");
}

long FileSize(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) return 0;
  return static_cast<long>(status.st_size);
}

void WriteStamp(const char* what) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  char time[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::fprintf(logFile, "%s %s ", what, date);
  std::fprintf(logFile, "%s\n", time);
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
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash) + "/" + kDebugLogFileName;
}

// Closes the log with its stop line when the module is unloaded.
struct CloseAtUnload {
  ~CloseAtUnload() { CloseDebugLog(); }
} closeAtUnload;

}  // namespace

int OpenDebugLogAt(const std::string& besideExecutable, const std::string& inTemporaryFolder) {
  if (logFile != nullptr) return 0;
  std::string path = besideExecutable.empty() ? inTemporaryFolder : besideExecutable;
  std::FILE* file = OpenForAppending(path);
  if (file == nullptr && path != inTemporaryFolder) {
    path = inTemporaryFolder;
    file = OpenForAppending(path);
  }
  if (file != nullptr && FileSize(file) > kDebugLogRestartSize) {
    std::fclose(file);
    std::remove(path.c_str());
    file = OpenForAppending(path);
  }
  if (file == nullptr) return -1;
  logFile = file;
  logPath = path;
  WriteStamp("Start log");
  return 0;
}

int OpenDebugLog() {
  if (logFile != nullptr) return 0;
  const std::string temporary = TemporaryFolderLog();
  return OpenDebugLogAt(ExecutableFolderLog(), temporary);
}

void CloseDebugLog() {
  if (logFile == nullptr) return;
  WriteStamp("Stop log");
  FlushDebugLog();
  std::fclose(logFile);
  logFile = nullptr;
  logPath.clear();
}

void FlushDebugLog() {
  if (logFile == nullptr) return;
  std::fflush(logFile);
  fsync(fileno(logFile));
}

std::string DebugLogPath() { return logPath; }

void WriteDebugLog(const std::string& text) {
  if (logFile != nullptr) std::fputs(text.c_str(), logFile);
}

}  // namespace support
