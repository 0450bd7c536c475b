/*
 * Converts paths between the ANSI code page and UTF-8 by going through wide characters. ANSI paths
 * become UTF-8 and then file system paths through PosixPathOf, and UTF-8 names go back to ANSI.
 */
#include "ansi_file_name.h"

#include <vector>

#include "platform/win/codepage.h"
#include "platform/posix/posix_path.h"

namespace win::posix {
namespace {

// Each conversion first asks for the size, then fills a buffer of that size. With an explicit
// length no terminator is converted or added, and a failed size query yields an empty string.
std::string Convert(const char* text, int length, UINT from, UINT to) {
  if (length == 0) return std::string();
  const int wideLength = MultiByteToWideChar(from, 0, text, length, nullptr, 0);
  if (wideLength <= 0) return std::string();
  std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
  MultiByteToWideChar(from, 0, text, length, wide.data(), wideLength);
  const int narrowLength = WideCharToMultiByte(to, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (narrowLength <= 0) return std::string();
  std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
  WideCharToMultiByte(to, 0, wide.data(), wideLength, narrow.data(), narrowLength, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::string FileSystemPathOfAnsi(const char* ansiPath) {
  if (ansiPath == nullptr || *ansiPath == '\0') return std::string();
  const std::string utf8 = Convert(ansiPath, static_cast<int>(std::char_traits<char>::length(ansiPath)), CP_ACP,
                                   CP_UTF8);
  return PosixPathOf(utf8.c_str());
}

std::string AnsiOfFileSystemPath(const std::string& utf8Path) {
  return Convert(utf8Path.data(), static_cast<int>(utf8Path.size()), CP_UTF8, CP_ACP);
}

}  // namespace win::posix
