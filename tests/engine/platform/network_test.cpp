/*
 * Walks the scripted network through its three states and checks that the yes-or-no answer
 * follows, carrier access included.
 */
#include "engine/platform/network.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HeadlessNetworkReachability, AnswersWhatTheScriptSets) {
  HeadlessNetworkReachability network;
  EXPECT_EQ(network.reachability(), Reachability::ViaLocalArea);
  network.SetReachable(false);
  EXPECT_EQ(network.reachability(), Reachability::NotReachable);
  EXPECT_FALSE(network.isReachable());
  network.Set(Reachability::ViaCarrier);
  EXPECT_TRUE(network.isReachable());
  // Coming from ViaCarrier, this goes to ViaLocalArea: the call sets a fixed state and does not
  // keep the kind of access.
  network.SetReachable(true);
  EXPECT_EQ(network.reachability(), Reachability::ViaLocalArea);

  HeadlessNetworkReachability offline(Reachability::NotReachable);
  EXPECT_FALSE(offline.isReachable());
}

}  // namespace
}  // namespace engine
