// The bundled story played through once, headless, as a player who takes each road as soon as it
// opens: garden, owl, river, Hoot's flight, hill, and the sky ending with its narration to the end.
// Real time per playthrough; the simulated seconds and frames it covers are counters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tools/headless/runner.h"

namespace {

namespace fs = std::filesystem;

constexpr double kSimulatedSeconds = 64;

void BM_SampleStoryFullPlaythrough(benchmark::State& state) {
  const fs::path work = fs::temp_directory_path() / ("cubestory-playthrough-" + std::to_string(::getpid()));
  fs::create_directories(work);
  const fs::path script = work / "playthrough.yaml";
  std::ofstream(script) << "stop: {seconds: " << kSimulatedSeconds << "}\nevents:\n"
                        << "  - {at: 0, choose: right}\n  - {at: 0, choose: right}\n  - {at: 0, choose: left}\n"
                        << "  - {at: 0, choose: up}\n  - {at: 0, choose: left}\n";
  int run = 0;
  size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = work / ("data-" + std::to_string(run++));  // a first play every time
    std::ostringstream errors;
    tools::RunOptions o;
    o.content = (fs::path(CUBESTORY_SOURCE_DIR) / "content").string();
    o.data = data.string();
    o.script = script.string();
    o.errors = &errors;
    state.ResumeTiming();
    tools::HeadlessRun playthrough(o);
    if (playthrough.Run() != 0) state.SkipWithError(("the playthrough failed: " + errors.str()).c_str());
    lines = playthrough.log().size();
  }
  fs::remove_all(work);
  state.counters["simulated_s"] = kSimulatedSeconds;
  state.counters["frames"] = kSimulatedSeconds * 60;
  state.counters["log_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SampleStoryFullPlaythrough)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
