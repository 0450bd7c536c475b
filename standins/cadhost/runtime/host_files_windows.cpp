// Host files on Windows: the system's paths, opened by their wide names (any Unicode name, UTF-8 in between).
#include "host_files.h"

#include <filesystem>

#include "cadhost/names.h"

#include "cadhost/windows_api.h"

namespace cadhost {
namespace {

std::filesystem::path WidePath(const std::string& file) { return std::filesystem::path(WideFromUtf8(file)); }

// The system's text for an error code, without its line break.
std::string SystemText(DWORD code) {
  wchar_t text[512] = L"";
  ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                   sizeof text / sizeof text[0], nullptr);
  std::wstring wide(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) wide = L"error " + std::to_wstring(code);
  return Utf8FromWide(wide);
}

}  // namespace

// The path with its file's name spelled as the file system spells it: a path may come in another case (the
// release loader upper-cases whole paths), and the host names an application by its file, as the POSIX side does
// when it finds the file whatever the case it was given in.
std::string HostFileOf(const std::wstring& path) {
  if (path.find_first_of(L"*?") != std::wstring::npos) return Utf8FromWide(path);  // a pattern names no one file
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return Utf8FromWide(path);
  ::FindClose(search);
  const std::size_t slash = path.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  return Utf8FromWide(folder + found.cFileName);
}

bool IsRegularFile(const std::string& file, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WideFromUtf8(file).c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return false;
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

std::ifstream OpenInputFile(const std::string& file, std::ios::openmode mode) {
  return std::ifstream(WidePath(file), mode | std::ios::binary);
}

std::ofstream OpenOutputFile(const std::string& file) {
  return std::ofstream(WidePath(file), std::ios::binary | std::ios::trunc);
}

bool MoveFileOver(const std::string& temporary, const std::string& target, std::string& error) {
  // Written through: the call returns once the new name is on the disk, as rename's would on a journal.
  if (::MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  const DWORD code = ::GetLastError();
  error = SystemText(code);
  ::SetLastError(code);
  return false;
}

void RemoveFile(const std::string& file) { ::DeleteFileW(WideFromUtf8(file).c_str()); }

win::HMODULE LoadApplicationLibrary(const std::string& file, std::string& error) {
  // Loaded by its wide name: a folder such as "Büro Plan" or one outside the ANSI code page is found as it is.
  ::HMODULE module = ::LoadLibraryW(WideFromUtf8(file).c_str());
  if (module == nullptr) {
    const DWORD code = ::GetLastError();
    // The system's text may name the file as its insert ("%1 is not a valid Win32 application.").
    std::string text = SystemText(code);
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + file.size())) {
      text.replace(at, 2, file);
    }
    error = code == ERROR_BAD_EXE_FORMAT ? "not a valid library (error 193): " + text : file + ": " + text;
    ::SetLastError(code);
  }
  return reinterpret_cast<win::HMODULE>(module);
}

}  // namespace cadhost
