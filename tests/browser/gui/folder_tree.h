// What a folder holds, down to every file's size and time of last change, to show that a program run left it
// as it was.
#pragma once

#include <map>
#include <string>

namespace browser_test {

// Every folder and file under root, by its path relative to root: "folder", or "file <size> <time>"; a
// folder's own time of change is part of it too (a file made and removed again changes it).
using FolderTree = std::map<std::string, std::string>;
FolderTree ReadFolderTree(const std::string& root);

// The entries that were added, removed or changed from before to after, one a line; "" when none.
std::string FolderTreeChanges(const FolderTree& before, const FolderTree& after);

}  // namespace browser_test
