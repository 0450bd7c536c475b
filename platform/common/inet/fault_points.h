// The inet port's fault switch, on both sides of the port: group "inet" of the fault switchboard
// (platform/fault_switchboard.h), one call.
//
//   inet.InternetGetConnectedState          the call reports no connection (INTERNET_CONNECTION_OFFLINE)
//   inet.InternetGetConnectedState=connected  it reports a LAN connection whatever the system says, so that
//                                           a test reaches a loopback server on a machine without a network
#pragma once

#include <optional>

namespace inet::faults {

// Counts one call of InternetGetConnectedState. When the switch fires: whether the call is to report a
// connection; otherwise nothing (the system decides).
std::optional<bool> ConnectedStateSwitch();

}  // namespace inet::faults
