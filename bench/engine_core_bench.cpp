// Engine core figures: per-behaviour frame cost, weak reference checks, routine resumption and
// heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"

namespace {

using namespace engine;

struct Empty : Behaviour {
  ENGINE_COMPONENT(Empty, Behaviour)
 public:
  void Update() override {}
};

struct Waiter : Behaviour {
  ENGINE_COMPONENT(Waiter, Behaviour)
 public:
  Routine Loop() {
    while (true) co_await NextFrame{};
  }
};

constexpr int kCount = 1000;

// Reports items_per_second; the cost of one item is its inverse (ns_per_item = 1e9 / that).
void PerItem(benchmark::State& state, long items) { state.SetItemsProcessed(items); }

// Steps the world once per iteration; reports kCount items per frame and heap allocations per frame.
void StepFrames(benchmark::State& state, World& world) {
  long before = bench::allocations.load();
  long frames = 0;
  for (auto _ : state) {
    world.Step();
    ++frames;
  }
  PerItem(state, frames * kCount);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
}

void BM_FrameOf1000EmptyBehaviours(benchmark::State& state) {
  World world;
  for (int i = 0; i < kCount; ++i) world.CreateGameObject("B")->AddComponent<Empty>();
  world.RunFrames(2);
  StepFrames(state, world);
}
BENCHMARK(BM_FrameOf1000EmptyBehaviours);

void BM_WeakReferenceCheck(benchmark::State& state) {
  World world;
  std::vector<Ref<GameObject>> refs;
  for (int i = 0; i < kCount; ++i) refs.emplace_back(world.CreateGameObject("R"));
  for (int i = 0; i < kCount; i += 2) world.DestroyImmediate(refs[static_cast<size_t>(i)].get());
  long checks = 0;
  for (auto _ : state) {
    int alive = 0;
    for (const auto& r : refs) alive += r != nullptr;
    benchmark::DoNotOptimize(alive);
    checks += kCount;
  }
  PerItem(state, checks);
}
BENCHMARK(BM_WeakReferenceCheck);

void BM_Resume1000Routines(benchmark::State& state) {
  World world;
  auto* host = world.CreateGameObject("Host")->AddComponent<Waiter>();
  for (int i = 0; i < kCount; ++i) host->StartRoutine(host->Loop());
  world.RunFrames(2);
  StepFrames(state, world);
}
BENCHMARK(BM_Resume1000Routines);

}  // namespace

BENCHMARK_MAIN();
