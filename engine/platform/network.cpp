/*
 * Turns a Reachability value into fixed text; a value outside the three enumerators also reads as
 * "NotReachable".
 */
#include "engine/platform/network.h"

namespace engine {

std::string_view ReachabilityName(Reachability reachability) {
  switch (reachability) {
    case Reachability::NotReachable: return "NotReachable";
    case Reachability::ViaCarrier: return "ViaCarrier";
    case Reachability::ViaLocalArea: return "ViaLocalArea";
  }
  return "NotReachable";
}

}  // namespace engine
