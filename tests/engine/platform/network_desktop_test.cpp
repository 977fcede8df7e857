/*
 * Checks the rule that turns a list of network interfaces into a reachability answer, first on
 * hand-made lists, then on the list read from the machine running the test. The second test ties
 * the two together: the desktop object must give the same answer as the rule applied to that list.
 */
#include "engine/platform/network_desktop.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ReachabilityFromInterfaces, NeedsAnUpRunningNonLoopbackInterfaceWithAnAddress) {
  using S = NetworkInterfaceState;
  // The flags stand in the order up, running, loopback, has an internet address; each sample but
  // ethernet breaks at least one condition.
  const S loopback{true, true, true, true};
  const S ethernet{true, true, false, true};
  const S cableOut{true, false, false, true};
  const S down{false, false, false, true};
  const S linkLayerOnly{true, true, false, false};
  struct Case {
    const char* name;
    std::vector<S> interfaces;
    Reachability expected;
  };
  const Case cases[] = {
      {"nothing listed", {}, Reachability::NotReachable},
      {"loopback only", {loopback}, Reachability::NotReachable},
      {"ethernet", {loopback, ethernet}, Reachability::ViaLocalArea},
      {"cable out", {loopback, cableOut}, Reachability::NotReachable},
      {"interface down", {down}, Reachability::NotReachable},
      {"no internet address", {linkLayerOnly}, Reachability::NotReachable},
      {"one good among bad", {down, cableOut, ethernet}, Reachability::ViaLocalArea},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReachabilityFromInterfaces(c.interfaces), c.expected) << c.name;
  }
}

TEST(DesktopNetworkReachability, ReadsThisMachinesInterfaces) {
  const auto interfaces = ReadNetworkInterfaces();
  bool sawLoopback = false;
  for (const auto& i : interfaces) sawLoopback = sawLoopback || (i.loopback && i.hasInternetAddress);
  EXPECT_TRUE(sawLoopback) << "every Linux machine lists lo with 127.0.0.1";
  EXPECT_EQ(DesktopNetworkReachability().reachability(), ReachabilityFromInterfaces(interfaces));
}

}  // namespace
}  // namespace engine
