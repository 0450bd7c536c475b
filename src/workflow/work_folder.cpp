/*
 * Creates a uniquely named work folder in the temporary folder by reserving a temporary file name
 * and replacing that file with a folder.
 */
#include "work_folder.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/win/files.h"
#include "platform/win/folders.h"
#include "platform/win/temp_files.h"
#include "platform/win/types.h"

void MakeTemporaryWorkFolder(char* folder, std::size_t folderSize) {
  folder[0] = '\0';
  char tempPath[win::MAX_PATH] = {};
  const win::DWORD length = win::GetTempPathA(win::MAX_PATH, tempPath);
  // A length of MAX_PATH or more is the size the path would need, so the buffer did not hold it.
  if (length == 0 || length >= win::MAX_PATH) throw std::runtime_error("The temporary folder's path is too long.");
  // The platform reserves a unique name by creating an empty file; the folder takes the file's place.
  char name[win::MAX_PATH] = {};
  if (win::GetTempFileNameA(tempPath, "Brondel", 0, name) == 0)
    throw std::runtime_error(std::string("Can not make a temporary name in ") + tempPath);
  win::DeleteFileA(name);
  if (std::strlen(name) >= folderSize || !win::CreateDirectoryA(name, nullptr))
    throw std::runtime_error(std::string("Can not create the work folder ") + name);
  std::memcpy(folder, name, std::strlen(name) + 1);
}
