// A few hundred scripted behaviours (per-frame moves, routines, deferred calls, spawning and
// destruction) run twice from the same seed must end in the same state, pinned by a hash.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Takes every random choice from its own seed, so its path depends only on that seed and on the
// order in which its calls draw from it. Moving a Next() call changes the whole run.
struct Wanderer : Behaviour {
  ENGINE_COMPONENT(Wanderer, Behaviour)
 public:
  uint32_t seed = 1;
  int spawned = 0;

  uint32_t Next() {
    // Unsigned overflow wraps, which keeps the sequence well defined. The low 8 bits are dropped
    // because they repeat soonest in such a generator. From seed 1 the new seed is 1015568748 and
    // the result 3967065.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  }
  void Start() override {
    // Hop runs to its first wait here and so takes the first draw, before the delay of Turn is
    // drawn.
    StartRoutine(Hop());
    Invoke("Turn", 0.1f + static_cast<float>(Next() % 100) / 100.0f);
  }
  void Update() override {
    float step = static_cast<float>(Next() % 1000) / 1000.0f - 0.5f;
    transform()->Translate({step * Time::deltaTime(), 0, 0});
    // The draw stands first in the condition, so it is taken even when the spawn limit is reached.
    if (Next() % 997 == 0 && spawned < 2) {
      // Counted before copying, so the copy starts with the raised count. One original can lead to
      // at most four objects, itself included.
      ++spawned;
      GameObject* child = world()->Instantiate(*gameObject());
      // The copy would otherwise carry on with the same seed and repeat its parent's draws.
      child->GetComponent<Wanderer>()->seed = Next();
    }
    if (Next() % 1499 == 0) Destroy(gameObject());
  }
  void Turn() {
    transform()->Rotate({0, static_cast<float>(Next() % 90), 0});
    Invoke("Turn", 0.25f);
  }
  Routine Hop() {
    while (true) {
      co_await WaitForSeconds{static_cast<float>(Next() % 50) / 100.0f};
      transform()->Translate({0, 0.1f, 0}, Space::World);
    }
  }
};

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t RunScripted() {
  World world;
  for (int i = 0; i < 300; ++i) {
    auto* w = world.CreateGameObject("W" + std::to_string(i))->AddComponent<Wanderer>();
    w->seed = static_cast<uint32_t>(i * 7919 + 1);
  }
  world.RunFrames(600);
  uint64_t h = 1469598103934665603ull;
  world.ForEachObject([&](GameObject& go) {
    Vector3 p = go.transform()->position();
    Quaternion q = go.transform()->rotation();
    h = Fnv(h, go.name().data(), go.name().size());
    // Hashes the raw bytes, so even a difference in the last bit of a float changes the result.
    h = Fnv(h, &p, sizeof p);
    h = Fnv(h, &q, sizeof q);
  });
  return h;
}

TEST(DeterminismTest, SameScriptSameStateHash) {
  static bool registered = [] {
    // Invoke finds Turn by its name, so the method has to be registered on the type. The static
    // makes this happen once per process.
    Wanderer::StaticType().AddMethod("Turn", [](Component& c, const MethodArg&) { static_cast<Wanderer&>(c).Turn(); });
    return true;
  }();
  (void)registered;
  uint64_t first = RunScripted();
  uint64_t second = RunScripted();
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace engine
