// The configurator's HTTP server on 127.0.0.1: the page, the choice, the export, the database files,
// a large generated file, and the control routes that switch faults (loopback clients with the token only).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "configurator/catalogue.h"
#include "configurator/database_files.h"
#include "configurator/faults.h"

namespace configurator {

class ConfiguratorServer {
 public:
  ConfiguratorServer(Catalogue catalogue, DatabaseFiles files);
  ~ConfiguratorServer();
  ConfiguratorServer(const ConfiguratorServer&) = delete;
  ConfiguratorServer& operator=(const ConfiguratorServer&) = delete;

  void AddGlobalFault(const Fault& fault);
  void SetRequestLog(bool on);
  // The token every control route asks for in the header X-Control-Token; without one they refuse every request.
  void SetControlToken(const std::string& token);

  // Binds 127.0.0.1:`port` (0: a free port). Returns the port, or -1 when binding failed.
  int Bind(int port);
  // Serves until Stop; returns false when serving could not start.
  bool Serve();
  // Ends Serve and wakes every stalled response. Safe from another thread.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace configurator
