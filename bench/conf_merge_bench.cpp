// The configuration merge: a record of many entries (a hostile reply, or the cache it left)
// parsed and merged into the entries held, as a creation call does with the cache.
#include <benchmark/benchmark.h>

#include <string>

#include "app/remote/conf_entries.h"

namespace {

std::string RecordOf(int entries) {
  std::string record;
  for (int i = 0; i < entries; ++i) record += (i ? "|K" : "K") + std::to_string(i) + "^value" + std::to_string(i);
  return record;
}

void BM_ConfMerge(benchmark::State& state) {
  const std::string record = RecordOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    FlennCube::ConfEntries entries({{"LinkBuy", "a"}, {"LinkTry", "b"}, {"ShowTryIt", "true"},
                                    {"UpdateFrequency", "0"}, {"Version", "1"}});
    for (auto& [key, value] : FlennCube::ParseRecord(record)) entries.Insert(std::move(key), std::move(value));
    benchmark::DoNotOptimize(entries.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConfMerge)->Arg(4096)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
