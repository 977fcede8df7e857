#pragma once
// A count that moves whenever the shape of any scene changes: an object's parent set or cleared,
// its place among its siblings changed, a component attached or destroyed, a tree copied,
// destroyed or torn down with its world.
// Lookups along the hierarchy that run every frame (an element's parent rectangle, its canvas)
// keep the count they were made at and stay good while it stands; a pointer kept that way never
// outlives its target, as the target's destruction moves the count first.
//
// Process-wide, so a change in any world counts; steady frames change nothing and keep it still.
// Atomic because template trees may be built off the main thread; relaxed, as no other data is
// published through it.
#include <atomic>
#include <cstdint>

namespace engine {

class HierarchyVersion {
 public:
  static uint64_t current() { return value_.load(std::memory_order_relaxed); }
  static void Changed() { value_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> value_{1};
};

}  // namespace engine
