#pragma once
// Deferred calls by method name (Invoke, InvokeRepeating). They die with their behaviour and
// still fire while its object is inactive. Due calls run in due-time order, ties in the order
// they were scheduled; a call scheduled while due calls run waits at least until the next frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Behaviour;

class DeferredCalls {
 public:
  void Schedule(Behaviour& owner, std::string_view method, double due, float repeatRate);
  // An empty method name cancels every call of the owner.
  void Cancel(const Behaviour& owner, std::string_view method);
  bool IsPending(const Behaviour& owner, std::string_view method) const;
  void RunDue(double time);
  size_t pendingCount() const;

 private:
  struct Entry {
    Ref<Behaviour> owner;
    std::string method;
    double due;
    float repeatRate;
    uint64_t order;
    bool cancelled;
  };
  std::vector<Entry> entries_;
  std::vector<std::pair<double, uint64_t>> dueScratch_;  // reused: no allocation per frame
  uint64_t nextOrder_ = 1;
  bool running_ = false;
};

}  // namespace engine
