// Windows-style paths on a POSIX file system: both separators, letter case ignored for existing parts, ANSI
// texts at the port's edge and UTF-8 on the file system.
#include "platform/posix/posix_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/codepage.h"

namespace win::posix {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The code points of a UTF-8 text; invalid sequences become U+FFFD.
std::wstring WideFromUtf8(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
  return wide;
}

// The small letter of a letter Windows-1252 holds; any other character unchanged.
wchar_t FoldCase(wchar_t c) {
  if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<wchar_t>(c + 0x20);  // À..Þ, not ×
  if (c == 0x160 || c == 0x152 || c == 0x17D) return static_cast<wchar_t>(c + 1);  // Š Œ Ž
  if (c == 0x178) return 0xFF;                                                     // Ÿ
  return c;
}

// The entry of folder named like part without regard to case, or part itself when there is none.
std::string FindEntry(const std::string& folder, const std::string& part) {
  const std::string prefix = folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/");
  if (Exists(prefix + part)) return part;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return part;
  std::string found = part;
  while (const dirent* entry = ::readdir(dir)) {
    if (SameNameIgnoringCase(entry->d_name, part)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool SameNameIgnoringCase(const std::string& utf8First, const std::string& utf8Second) {
  if (utf8First == utf8Second) return true;
  // A letter and its other case take as many bytes in UTF-8 for every letter the code page holds.
  if (utf8First.size() != utf8Second.size()) return false;
  const std::wstring first = WideFromUtf8(utf8First), second = WideFromUtf8(utf8Second);
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (FoldCase(first[i]) != FoldCase(second[i])) return false;
  }
  return true;
}

std::string Utf8FromAnsi(const char* ansi) {
  if (ansi == nullptr || *ansi == '\0') return {};
  const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), wideLength);
  const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(utf8Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), utf8Length, nullptr, nullptr);
  utf8.pop_back();  // the terminator, converted with the text
  return utf8;
}

bool AnsiFromUtf8(const std::string& utf8, std::string* ansi) {
  if (utf8.empty()) {
    ansi->clear();
    return true;
  }
  const int length = static_cast<int>(utf8.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
  if (wideLength <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), wideLength);
  BOOL usedDefault = 0;
  const int ansiLength = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, &usedDefault);
  if (ansiLength <= 0 || usedDefault) return false;
  std::string converted(static_cast<std::size_t>(ansiLength), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, converted.data(), ansiLength, nullptr, nullptr);
  *ansi = std::move(converted);
  return true;
}

std::string PosixPathOfAnsi(const char* ansiPath) {
  if (ansiPath == nullptr || std::strpbrk(ansiPath, "?*") != nullptr) return {};
  return PosixPathOf(Utf8FromAnsi(ansiPath).c_str());
}

std::string AnsiNameOf(const std::string& utf8) {
  std::string ansi;
  if (AnsiFromUtf8(utf8, &ansi)) return ansi;
  const std::wstring wide = WideFromUtf8(utf8);
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  ansi.assign(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), length, ansi.data(), needed, nullptr, nullptr);
  return ansi;
}

std::string PosixPathOf(const char* utf8Path) {
  if (utf8Path == nullptr || *utf8Path == '\0') return std::string();
  const std::string text(utf8Path);
  const bool absolute = text[0] == '/' || text[0] == '\\';

  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);

  std::string result = absolute ? "/" : "";
  bool searching = true;  // once a part is missing, the rest cannot exist either
  for (const std::string& name : parts) {
    std::string entry = name;
    if (searching && name != "." && name != "..") {
      entry = FindEntry(result, name);
    }
    const std::string next = result.empty() ? entry : (result == "/" ? result + entry : result + "/" + entry);
    if (searching && !Exists(next)) searching = false;
    result = next;
  }
  return result;
}

}  // namespace win::posix
