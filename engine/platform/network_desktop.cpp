/*
 * Answers the reachability question by taking a snapshot of the system's interface addresses,
 * reducing each to four flags and applying a pure rule to them.
 */
#include "engine/platform/network_desktop.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

Reachability ReachabilityFromInterfaces(const std::vector<NetworkInterfaceState>& interfaces) {
  for (const auto& i : interfaces) {
    // One entry must meet all four conditions by itself; flags from different entries do not add
    // up.
    if (i.up && i.running && !i.loopback && i.hasInternetAddress) return Reachability::ViaLocalArea;
  }
  return Reachability::NotReachable;
}

std::vector<NetworkInterfaceState> ReadNetworkInterfaces() {
  std::vector<NetworkInterfaceState> states;
  ifaddrs* list = nullptr;
  // The empty list returned on failure makes the rule answer NotReachable.
  if (getifaddrs(&list) != 0) return states;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    NetworkInterfaceState state;
    state.up = (entry->ifa_flags & IFF_UP) != 0;
    state.running = (entry->ifa_flags & IFF_RUNNING) != 0;
    state.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
    // An interface without an address can have a null ifa_addr.
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
    state.hasInternetAddress = family == AF_INET || family == AF_INET6;
    states.push_back(state);
  }
  freeifaddrs(list);
  return states;
}

Reachability DesktopNetworkReachability::reachability() const {
  return ReachabilityFromInterfaces(ReadNetworkInterfaces());
}

}  // namespace engine
