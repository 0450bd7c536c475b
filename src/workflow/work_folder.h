// The session's folder for downloaded and written files.
#pragma once

#include <cstddef>

// Makes a new, empty folder in the temporary folder, named the way the platform names temporary files
// ("Bro" + hexadecimal number + ".tmp"), and writes its path into folder (folderSize bytes). An exception
// when it cannot be made; folder is then left empty and nothing stays behind.
void MakeTemporaryWorkFolder(char* folder, std::size_t folderSize);
