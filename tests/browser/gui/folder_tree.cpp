/*
 * Records a folder's contents as a sorted map from relative path to kind, size and modification
 * time, then compares two such maps into readable lines. A test reads the tree before and after a
 * run and expects FolderTreeChanges to give an empty string.
 */
#include "folder_tree.h"

#include <filesystem>

namespace browser_test {
namespace fs = std::filesystem;

namespace {

std::string ChangeTime(const fs::path& path) {
  // The raw tick count of the file clock is only compared for equality between two reads, never
  // read as a date.
  return std::to_string(fs::last_write_time(path).time_since_epoch().count());
}

}  // namespace

FolderTree ReadFolderTree(const std::string& root) {
  FolderTree tree;
  // The iterator skips root itself, so root's entry is added under ".".
  tree["."] = "folder " + ChangeTime(root);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree[relative] = "folder " + ChangeTime(entry.path());
    } else {
      // Entries other than regular files, such as sockets, get size 0, so file_size is never asked
      // of them.
      tree[relative] = "file " + std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + " " +
                       ChangeTime(entry.path());
    }
  }
  return tree;
}

std::string FolderTreeChanges(const FolderTree& before, const FolderTree& after) {
  std::string changes;
  for (const auto& [path, what] : after) {
    const auto old = before.find(path);
    if (old == before.end()) {
      changes += "added " + path + " (" + what + ")\n";
    } else if (old->second != what) {
      changes += "changed " + path + " (" + old->second + " -> " + what + ")\n";
    }
  }
  for (const auto& [path, what] : before) {
    // As the maps are ordered, each pass lists its paths sorted, with additions and changes first
    // and removals after.
    if (after.count(path) == 0) changes += "removed " + path + "\n";
  }
  return changes;
}

}  // namespace browser_test
