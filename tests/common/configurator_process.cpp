/*
 * Starts the configurator server on a free port and learns its port and control token from what it
 * prints. The constructor waits up to 30 seconds for the listening line, reads the token printed
 * before it, then closes the output pipe. Stop, also run by the destructor, ends the server with
 * SIGTERM.
 */
#include "test_common/configurator_process.h"

#include <signal.h>

#include <cstdlib>

#include "test_common/paths.h"

namespace test_common {

ConfiguratorProcess::ConfiguratorProcess(const std::vector<std::string>& extraArguments) {
  // Port 0 lets the server choose a free port, which it then prints.
  std::vector<std::string> arguments{"--port", "0", "--quiet"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  process_ = std::make_unique<ChildProcess>(ProgramPath("configurator"), arguments, Environment{}, false);
  if (!process_->started()) {
    error_ = process_->startError();
    return;
  }
  const std::string marker = "listening on http://127.0.0.1:";
  const bool named = process_->ReadOutputUntil(
      [&](const std::string& text) {
        const auto at = text.find(marker);
        // A '/' after the marker shows the port digits are complete. For example,
        // "...127.0.0.1:41234/" gives 41234, because atoi stops at the '/'.
        return at != std::string::npos && text.find('/', at + marker.size()) != std::string::npos;
      },
      std::chrono::seconds(30));
  if (named) port_ = std::atoi(process_->output().c_str() + process_->output().find(marker) + marker.size());
  // Printed before the port, so it is there once the port is.
  const std::string tokenMarker = "configurator: control token ";
  const std::string& output = process_->output();
  const auto at = output.find(tokenMarker);
  if (at != std::string::npos) {
    const auto start = at + tokenMarker.size();
    // Without a newline, find returns npos, and substr takes the rest of the output.
    token_ = output.substr(start, output.find('\n', start) - start);
  }
  process_->CloseOutput();  // the server writes nothing more to standard output
  if (port_ == 0) error_ = "configurator did not report its port; output: " + process_->output();
}

ConfiguratorProcess::~ConfiguratorProcess() { Stop(); }

int ConfiguratorProcess::Stop() {
  if (process_ && process_->started()) {
    const ProgramRun run = process_->Stop(SIGTERM);
    // A signal is reported as 128 plus its number, so SIGTERM gives 143.
    exitStatus_ = run.signal != 0 ? 128 + run.signal : run.exitCode;
  }
  // Resetting the process makes later calls, such as the destructor's, return the stored status
  // without stopping anything again.
  process_.reset();
  return exitStatus_;
}

std::string ConfiguratorProcess::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

}  // namespace test_common
