#pragma once
// What the frame benchmarks count beside time: log lines (with the first warning or error kept,
// so a benchmark of a broken scene says why) and heap allocations per stepped frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "bench/alloc_counter.h"
#include "engine/core/engine.h"

namespace bench {

// Counts log lines while alive and keeps the first warning or error but the `expected` ones
// (warnings a scene writes at every start, which are no problem of the run).
class LogCounter {
 public:
  explicit LogCounter(std::string expected = {})
      : LogCounter(expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::move(expected)}) {}
  explicit LogCounter(std::vector<std::string> expected) : expected_(std::move(expected)) {
    previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      ++lines_;
      if (level != engine::LogLevel::Info && firstProblem_.empty() &&
          std::find(expected_.begin(), expected_.end(), text) == expected_.end())
        firstProblem_ = std::string(engine::LogLevelName(level)) + ": " + std::string(text);
    });
  }
  ~LogCounter() { engine::Log::SetSink(std::move(previous_)); }
  LogCounter(const LogCounter&) = delete;
  LogCounter& operator=(const LogCounter&) = delete;

  long lines() const { return lines_; }
  const std::string& firstProblem() const { return firstProblem_; }

 private:
  std::vector<std::string> expected_;
  long lines_ = 0;
  std::string firstProblem_;
  engine::Log::Sink previous_;
};

inline void Nothing() {}

// Steps `run.world` once per iteration (after `beforeEach`) and reports heap allocations and log
// lines per frame.
template <class Run, class BeforeEach = void (*)()>
void StepCountingFrames(benchmark::State& state, Run& run, BeforeEach beforeEach = Nothing) {
  const long logBefore = run.logLines();
  const long allocationsBefore = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    beforeEach();
    run.world.Step();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - allocationsBefore) / n;
  state.counters["log_lines_per_frame"] = static_cast<double>(run.logLines() - logBefore) / n;
}

// The app logic of a frame alone: every behaviour's per-frame then late call once per iteration
// (after `beforeEach`), as a frame calls them; reports heap allocations per frame and how many
// behaviours ran.
template <class BeforeEach = void (*)()>
void CallBehavioursCounting(benchmark::State& state, const std::vector<engine::Behaviour*>& behaviours,
                            BeforeEach beforeEach = Nothing) {
  const long allocationsBefore = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    beforeEach();
    for (engine::Behaviour* b : behaviours) b->Update();
    for (engine::Behaviour* b : behaviours) b->LateUpdate();
    ++frames;
  }
  const double n = static_cast<double>(frames > 0 ? frames : 1);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations.load() - allocationsBefore) / n;
  state.counters["behaviours"] = static_cast<double>(behaviours.size());
}

}  // namespace bench
