// Preference store reads: story code reads some keys several times per frame, so a read must stay
// a cheap in-memory lookup (the aim is well under 50 ns) on a store of realistic size. And the
// save a page activation makes: the whole store written, synced and renamed into place.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace {

constexpr int kKeys = 100;

// About a hundred entries of the three types, keyed the way story variables are (a long shared
// player prefix followed by the variable name).
std::vector<std::string> FillStore(engine::PreferenceStore& store) {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back("Please Enter Player Name" + std::string(i % 3 == 0 ? "visited" : "choice") + std::to_string(i));
    if (i % 3 == 0) store.SetString(keys.back(), "Forest");
    else if (i % 3 == 1) store.SetInt(keys.back(), i);
    else store.SetFloat(keys.back(), static_cast<float>(i) * 0.5f);
  }
  store.SetInt("Please Enter Player NamearEnabled", 1);
  return keys;
}

void BM_GetIntHit(benchmark::State& state) {
  engine::PreferenceStore store;
  FillStore(store);
  const std::string key = "Please Enter Player NamearEnabled";
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_GetIntHit);

// Cycles through all keys so the lookup is not always the same cached bucket.
void BM_GetIntAcrossKeys(benchmark::State& state) {
  engine::PreferenceStore store;
  const std::vector<std::string> keys = FillStore(store);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[next]));
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_GetIntAcrossKeys);

void BM_GetIntMissing(benchmark::State& state) {
  engine::PreferenceStore store;
  FillStore(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Please Enter Player NamenotThere", 7));
}
BENCHMARK(BM_GetIntMissing);

void BM_HasKey(benchmark::State& state) {
  engine::PreferenceStore store;
  FillStore(store);
  for (auto _ : state) benchmark::DoNotOptimize(store.HasKey("Please Enter Player NamearEnabled"));
}
BENCHMARK(BM_HasKey);

// A write of an existing key (what a SetVariable node does on page activation).
void BM_SetIntExisting(benchmark::State& state) {
  engine::PreferenceStore store;
  FillStore(store);
  std::int32_t value = 0;
  for (auto _ : state) store.SetInt("Please Enter Player NamearEnabled", ++value);
}
BENCHMARK(BM_SetIntExisting);

// A page activates: a variable changes and the store is saved, as the app does each time so that a
// kill loses nothing. The counter "file_bytes" is the store's size on disk.
void BM_SaveAfterAPageActivates(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "prefs_bench_XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/prefs.store";
  engine::PreferenceStore store;
  store.Open(path);
  FillStore(store);
  std::int32_t value = 0;
  for (auto _ : state) {
    store.SetInt("Please Enter Player NamestarsHelped", ++value);
    store.Save();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAfterAPageActivates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
