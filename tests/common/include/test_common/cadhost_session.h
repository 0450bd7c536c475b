// The cadhost program run as a user runs it: a script of input lines, a drawing, modules loaded at start;
// what it printed (its transcript) and its exit code come back.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "test_common/child_process.h"
#include "test_common/temp_folder.h"

namespace test_common {

class CommandHost;  // test_common/command_run.h

class CadhostSession {
 public:
  // One input per line, as in a script file.
  explicit CadhostSession(std::vector<std::string> scriptLines = {});

  // The host that runs the script (the Linux build's cadhost when none is given); the paths of Drawing, Load and
  // SaveDrawing and the script's own are given to it as it names them.
  CadhostSession& Host(const CommandHost& host);
  CadhostSession& Drawing(const std::string& path);      // --drawing path
  CadhostSession& Load(const std::string& module);       // --load module, in the order given
  CadhostSession& SaveDrawing(const std::string& path);  // --save-drawing path
  CadhostSession& Arguments(const std::vector<std::string>& arguments);  // after all of the above
  CadhostSession& Environment(const std::string& name, const std::string& value);  // "" removes the variable
  CadhostSession& Environment(const test_common::Environment& variables);
  CadhostSession& TimeOut(std::chrono::milliseconds timeout);

  // Writes the script to folder/input.scr and runs the host's cadhost --script it with the options above.
  ProgramRun Run(const TempFolder& folder) const;

 private:
  std::vector<std::string> script_;
  std::vector<std::string> arguments_;
  std::vector<std::string> extraArguments_;
  test_common::Environment environment_;
  std::chrono::milliseconds timeout_ = std::chrono::seconds(120);
  const CommandHost* host_ = nullptr;
};

}  // namespace test_common
