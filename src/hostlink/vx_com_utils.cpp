// VXComUtils: binding, the call log, and VXComLogGuard.
#include "hostlink/vx_com_utils.h"

VXComUtils::VXComUtils() = default;

// Drops the server, releasing its COM interfaces.
VXComUtils::~VXComUtils() { VXComUtils::Uninitialize(); }

int VXComUtils::Initialize() {
  try {
    // Binding happens in the VexoComSrvImpl constructor, which throws when a host object or
    // required interface is missing; a second Initialize replaces an earlier server.
    server = std::make_unique<VexoComSrv>();
    return 0;
  } catch (...) {
    // The binding's message is the caller's to show; here it only means "not bound".
    server.reset();
    return -1;
  }
}

int VXComUtils::Uninitialize() {
  server.reset();
  return 0;
}

void VXComUtils::SetLogFlags(bool record, bool printErrors, bool printAll) {
  if (server) server->setLogFlags(record, printErrors, printAll);
}

void VXComUtils::GetLogFlags(bool& record, bool& printErrors, bool& printAll) {
  if (server) server->getLogFlags(record, printErrors, printAll);
}

std::string VXComUtils::GetLastErrorText() {
  if (!server) return {};
  std::string text = server->getLogText();
  // The last local log line wins; only while it is empty is the host asked for its own error text.
  return text.empty() ? server->getLastError() : text;
}

int VXComUtils::GetVexorVersion() { return server ? server->getVersion() : 0; }

// Saves the current flags and sets new ones for the guard's lifetime, and the destructor puts the
// saved ones back. A null owner makes both do nothing.
VXComLogGuard::VXComLogGuard(VXComUtils* guarded, bool record, bool printErrors, bool printAll) : owner(guarded) {
  if (!owner) return;
  owner->GetLogFlags(savedRecord, savedPrintErrors, savedPrintAll);
  owner->SetLogFlags(record, printErrors, printAll);
}

VXComLogGuard::~VXComLogGuard() {
  if (owner) owner->SetLogFlags(savedRecord, savedPrintErrors, savedPrintAll);
}
