// InternetGetConnectedState: is any network interface besides loopback up?
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <optional>

#include "fault_points.h"
#include "platform/inet.h"

// Exports the API from the shared library.
#define INET_API __attribute__((visibility("default")))

namespace inet {
namespace {

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  // When the interfaces cannot be listed, the machine counts as offline.
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    // Only IPv4 and IPv6 addresses count; entries without an address are skipped.
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    // An interface counts only when both up and running and not loopback; the loop stops at the
    // first one.
    up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

}  // namespace

INET_API BOOL InternetGetConnectedState(DWORD* flags, DWORD /*reserved*/) {
  // A set fault switch replaces the probe of the interfaces.
  const std::optional<bool> switched = faults::ConnectedStateSwitch();
  const bool connected = switched ? *switched : AnyInterfaceUp();
  // flags is optional; the return value alone says connected or not.
  if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
  return connected ? 1 : 0;
}

}  // namespace inet
