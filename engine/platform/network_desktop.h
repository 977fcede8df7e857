#pragma once
// Desktop reachability: a desktop has no carrier link, so the answer is ViaLocalArea when some
// network interface other than loopback is up, running and has an IPv4 or IPv6 address, and
// NotReachable otherwise. It is read fresh on every call (callers ask rarely, the lookup is cheap)
// so unplugging a cable shows at the next question.
#include <vector>

#include "engine/platform/network.h"

namespace engine {

struct NetworkInterfaceState {
  bool up = false;
  bool running = false;
  bool loopback = false;
  bool hasInternetAddress = false;  // IPv4 or IPv6
};

// The rule above, apart from the system call, so it can be checked on any machine.
Reachability ReachabilityFromInterfaces(const std::vector<NetworkInterfaceState>& interfaces);

// One entry per address the system lists (an interface with several addresses appears several
// times). Empty when the system cannot list them.
std::vector<NetworkInterfaceState> ReadNetworkInterfaces();

class DesktopNetworkReachability final : public NetworkReachability {
 public:
  Reachability reachability() const override;
};

}  // namespace engine
