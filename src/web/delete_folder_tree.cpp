// DeleteFolderTree: a folder and everything in it, links removed as links.
#include <string>

#include "platform/win/error.h"
#include "platform/win/files.h"
#include "web/web_access.h"

namespace {

// Removes one entry found in a folder. Failures are not reported: the folder's own removal then fails.
void DeleteEntry(const std::string& path, win::DWORD attributes) {
  if (attributes & win::FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link (to a folder or a file) goes itself; what it points to may lie outside the tree.
    if (attributes & win::FILE_ATTRIBUTE_DIRECTORY) win::RemoveDirectoryA(path.c_str());
    else win::DeleteFileA(path.c_str());
  } else if (attributes & win::FILE_ATTRIBUTE_DIRECTORY) {
    DeleteFolderTree(path.c_str());
    win::RemoveDirectoryA(path.c_str());
  } else {
    if (attributes & win::FILE_ATTRIBUTE_READONLY)
      win::SetFileAttributesA(path.c_str(), attributes & ~win::FILE_ATTRIBUTE_READONLY);
    win::DeleteFileA(path.c_str());
  }
}

}  // namespace

int DeleteFolderTree(const char* folderPath) {
  if (!folderPath || !*folderPath) return 0;
  const std::string folder = folderPath;
  win::WIN32_FIND_DATAA entry;
  win::HANDLE find = win::FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (find == win::INVALID_HANDLE_VALUE) return 0;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    DeleteEntry(folder + "\\" + name, entry.dwFileAttributes);
  } while (win::FindNextFileA(find, &entry));
  const win::DWORD stop = win::GetLastError();
  win::FindClose(find);
  if (stop != win::ERROR_NO_MORE_FILES) return 0;
  return win::RemoveDirectoryA(folder.c_str());
}
