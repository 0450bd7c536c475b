// The configurator program as a child process on a free loopback port (port 0), stopped when the object goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "test_common/child_process.h"

namespace test_common {

class ConfiguratorProcess {
 public:
  // Starts build/bin/configurator --port 0 --quiet with extraArguments and waits (at most 30 s) for the line
  // that names its port. On failure port() is 0 and error() says why. Its control routes are posted with
  // ConfiguratorControl (test_common/http_client.h).
  explicit ConfiguratorProcess(const std::vector<std::string>& extraArguments = {});
  ~ConfiguratorProcess();  // as Stop
  ConfiguratorProcess(const ConfiguratorProcess&) = delete;
  ConfiguratorProcess& operator=(const ConfiguratorProcess&) = delete;

  int port() const { return port_; }
  // The token its control routes ask for (header X-Control-Token), as it printed it at start.
  const std::string& token() const { return token_; }
  const std::string& error() const { return error_; }
  // "http://127.0.0.1:PORT"
  std::string Base() const;

  // SIGTERM, then waits for the end (killed after 10 s). The exit code, or 128 + the signal that ended it;
  // -1 when it never ran.
  int Stop();

 private:
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::string token_;
  int exitStatus_ = -1;
  std::string error_;
};

}  // namespace test_common
