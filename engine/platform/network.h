#pragma once
// Whether the device can reach the network, and how. Callers only ask "any reachability?" before
// starting downloads; the answer is a hint, not a promise that a request will succeed.
#include <string_view>

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

// "NotReachable", "ViaCarrier", "ViaLocalArea".
std::string_view ReachabilityName(Reachability reachability);

class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;
  virtual Reachability reachability() const = 0;
  bool isReachable() const { return reachability() != Reachability::NotReachable; }
};

// Headless: answers what the script set, nothing else.
class HeadlessNetworkReachability final : public NetworkReachability {
 public:
  explicit HeadlessNetworkReachability(Reachability initial = Reachability::ViaLocalArea)
      : reachability_(initial) {}

  Reachability reachability() const override { return reachability_; }
  void Set(Reachability reachability) { reachability_ = reachability; }
  // true -> ViaLocalArea (a scripted run has no carrier), false -> NotReachable.
  void SetReachable(bool reachable) {
    reachability_ = reachable ? Reachability::ViaLocalArea : Reachability::NotReachable;
  }

 private:
  Reachability reachability_;
};

}  // namespace engine
