// Windows-style paths on a POSIX file system: both separators, letter case ignored for existing parts.
#include "platform/win/posix_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace win {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// The entry of folder named like part without regard to case, or part itself when there is none.
std::string FindEntry(const std::string& folder, const std::string& part) {
  const std::string prefix = folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/");
  if (Exists(prefix + part)) return part;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return part;
  std::string found = part;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, part.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string PosixPathOf(const char* path) {
  if (path == nullptr || *path == '\0') return std::string();
  const std::string text(path);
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

}  // namespace win
