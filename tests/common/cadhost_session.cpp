/*
 * Builds a cadhost command line and script for a test and runs it. Drawing, Load and SaveDrawing
 * queue option and path pairs, while Arguments queues arguments that are passed unchanged after
 * them. Run writes the script lines to input.scr in the given folder and converts every path to
 * the host's naming. It then runs the host given by Host, or a default-constructed CommandHost
 * when none was given.
 */
#include "test_common/cadhost_session.h"

#include <utility>

#include "test_common/command_run.h"
#include "test_common/paths.h"

namespace test_common {

CadhostSession::CadhostSession(std::vector<std::string> scriptLines) : script_(std::move(scriptLines)) {}

// Only the pointer is kept, so the host must outlive every call to Run.
CadhostSession& CadhostSession::Host(const CommandHost& host) {
  host_ = &host;
  return *this;
}

CadhostSession& CadhostSession::Drawing(const std::string& path) {
  arguments_.insert(arguments_.end(), {"--drawing", path});
  return *this;
}

CadhostSession& CadhostSession::Load(const std::string& module) {
  arguments_.insert(arguments_.end(), {"--load", module});
  return *this;
}

CadhostSession& CadhostSession::SaveDrawing(const std::string& path) {
  arguments_.insert(arguments_.end(), {"--save-drawing", path});
  return *this;
}

CadhostSession& CadhostSession::Arguments(const std::vector<std::string>& arguments) {
  extraArguments_.insert(extraArguments_.end(), arguments.begin(), arguments.end());
  return *this;
}

CadhostSession& CadhostSession::Environment(const std::string& name, const std::string& value) {
  // A second value for the same name replaces the first.
  environment_[name] = value;
  return *this;
}

CadhostSession& CadhostSession::Environment(const test_common::Environment& variables) {
  for (const auto& [name, value] : variables) environment_[name] = value;
  return *this;
}

CadhostSession& CadhostSession::TimeOut(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
  return *this;
}

ProgramRun CadhostSession::Run(const TempFolder& folder) const {
  const std::string script = folder.File("input.scr");
  std::string text;
  // Every line ends with a newline, so an empty script line becomes a line of its own.
  for (const std::string& line : script_) text += line + "\n";
  WriteFile(script, text);
  static const CommandHost linux;
  const CommandHost& host = host_ != nullptr ? *host_ : linux;
  // Every option that CadhostSession sets itself is followed by a path.
  std::vector<std::string> arguments{"--script", host.HostPath(script)};
  // The pairs keep their order. For example, Load("a").Drawing("b") gives --script S --load H(a)
  // --drawing H(b), where H is the host's form of the path.
  for (std::size_t i = 0; i + 1 < arguments_.size(); i += 2) {
    arguments.push_back(arguments_[i]);
    arguments.push_back(host.HostPath(arguments_[i + 1]));
  }
  arguments.insert(arguments.end(), extraArguments_.begin(), extraArguments_.end());
  return host.Run(arguments, environment_, timeout_);
}

}  // namespace test_common
