// Runs the cadhost program as a user would: a script file, options, environment; collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cadhost_test {

struct CadhostRun {
  std::string output;  // standard output, exactly as printed
  std::string errors;  // standard error
  int exitCode = -1;   // -1 when it did not exit normally
};

// Writes scriptLines (one input per line) to a file in folder and runs build/bin/cadhost --script FILE with the
// extra arguments and environment variables (added to the test's own; an empty value removes a variable).
CadhostRun RunCadhost(const std::string& folder, const std::vector<std::string>& scriptLines,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {});

// A fresh empty folder under the test's temporary folder, removed with everything in it by ~TempFolder.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Small file helpers for building deployment folders.
void CopyFile(const std::string& from, const std::string& to);
void WriteFile(const std::string& path, const std::string& content);
void MakeFolders(const std::string& path);

}  // namespace cadhost_test
