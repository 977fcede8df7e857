// Authoring tool figures: `check` of the bundled content (target: under 100 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/check/story_check.h"

namespace {

void BM_CheckBundledContent(benchmark::State& state) {
  const std::filesystem::path content = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content";
  size_t findings = 0;
  for (auto _ : state) {
    auto result = tools::CheckStory(tools::ReadStoryFiles(content));
    findings = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckBundledContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
