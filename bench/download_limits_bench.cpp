// Peak heap of reading the largest reply each SDK download limit accepts: the text as received
// (a copy of the body, as the readers take it) and everything its parser builds from it. The
// figure is the counter "peak_MiB" (heap in use at the worst moment, above what was in use before).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/remote/conf_entries.h"
#include "app/remote/flenn_multi_target_core.h"
#include "app/sdk/download_limits.h"
#include "app/sdk/headset_compatibility_core.h"
#include "engine/platform/ar/dataset_data.h"

namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  long long live = g_live.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                   static_cast<long long>(malloc_usable_size(p));
  long long peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace FlennCube;

// Runs `read` on a copy of `reply` once per iteration and reports the peak heap above the start.
template <typename Read>
void MeasurePeak(benchmark::State& state, const std::string& reply, Read read) {
  double peakMiB = 0;
  for (auto _ : state) {
    long long before = g_live.load();
    g_peak.store(before);
    {
      std::string received = reply;  // the body handed over as text
      read(received);
    }
    peakMiB = static_cast<double>(g_peak.load() - before) / (1024.0 * 1024.0);
  }
  state.counters["reply_MiB"] = static_cast<double>(reply.size()) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = peakMiB;
}

std::string Description(std::size_t total) {
  std::string faces;
  for (const char* face : {"Front", "Back", "Left", "Right", "Top", "Bottom"})
    faces += std::string("  <ImageTarget name=\"FlennCube.") + face + "\" size=\"1 1\"/>\n";
  std::string parts;
  for (const char* face : {"Front", "Back", "Left", "Right", "Top", "Bottom"})
    parts += std::string("    <Part name=\"FlennCube.") + face + "\" translation=\"0 0 0.5\" rotation=\"0 0 0\"/>\n";
  std::string head = "<?xml version=\"1.0\"?>\n<TrackingDataset version=\"1\">\n" + faces;
  std::string tail = "  <CubeTarget name=\"FlennCube\">\n" + parts + "  </CubeTarget>\n</TrackingDataset>\n";
  // Real content, many small elements, up to the limit: the parser's worst case, not a comment.
  std::string filler;
  for (int i = 0; head.size() + filler.size() + tail.size() + 64 < total; ++i)
    filler += "  <ImageTarget name=\"Extra" + std::to_string(i) + "\" size=\"1 1\"/>\n";
  return head + filler + tail;
}

void BM_DescriptionAtItsLimit(benchmark::State& state) {
  std::string reply = Description(limits::kDescriptionBytes - 4096);
  MeasurePeak(state, reply, [](const std::string& text) {
    std::string scaled = FlennMultiTargetCore::ScaleFactorTheXML(text, 0.072f);
    static const std::vector<std::uint8_t> data = engine::MakeDatasetData({});
    benchmark::DoNotOptimize(FlennMultiTargetCore::DatasetRefusal(scaled, data, "bench"));
  });
}
BENCHMARK(BM_DescriptionAtItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProfileAtItsLimit(benchmark::State& state) {
  std::string entry = R"({"size":{"x":4,"y":4},"positions":{"x":6,"y":0},"distortionCoefficients":{"x":0.1,"y":0.2},)"
                      R"("deviceScreen":{"x":2960,"y":1440,"z":570},"ignorDpi":false})";
  std::string reply = R"({"headsetList":[)" + entry;
  while (reply.size() + entry.size() + 4 < limits::kProfileBytes) reply += "," + entry;
  reply += "]}";
  MeasurePeak(state, reply, [](const std::string& text) {
    benchmark::DoNotOptimize(HeadsetsConfigurationDataList::Parse(text, "bench"));
  });
}
BENCHMARK(BM_ProfileAtItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProfileOfNestedArraysAtItsLimit(benchmark::State& state) {
  // As deep as allowed, as many as fit: the shape that cost gigabytes before the nesting bound.
  std::string nested = "[[[[[[1]]]]]]";
  std::string reply = R"({"headsetList":[{"size":{"x":1,"y":1}}],"pad":[)" + nested;
  while (reply.size() + nested.size() + 4 < limits::kProfileBytes) reply += "," + nested;
  reply += "]}";
  MeasurePeak(state, reply, [](const std::string& text) {
    benchmark::DoNotOptimize(HeadsetsConfigurationDataList::Parse(text, "bench"));
  });
}
BENCHMARK(BM_ProfileOfNestedArraysAtItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConfigurationAtItsLimit(benchmark::State& state) {
  std::string reply;
  std::size_t valueBytes = limits::kConfigurationBytes / limits::kConfigurationEntries - 12;
  for (std::size_t i = 0; i < limits::kConfigurationEntries - 8; ++i)
    reply += (i ? "|K" : "K") + std::to_string(i) + "^" + std::string(valueBytes, 'v');
  MeasurePeak(state, reply, [](const std::string& text) {
    ConfEntries held({{"LinkBuy", "a"}, {"Version", "1"}});
    ConfEntries merged = held;  // merged into a copy first, as the refusal needs
    for (auto& [key, value] : ParseRecord(text)) merged.Insert(std::move(key), std::move(value));
    benchmark::DoNotOptimize(merged.Record());
  });
}
BENCHMARK(BM_ConfigurationAtItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeadsetListAtItsLimit(benchmark::State& state) {
  std::string reply;
  std::size_t nameBytes = limits::kHeadsetListBytes / limits::kMaxHeadsets - 1;
  for (std::size_t i = 0; i < limits::kMaxHeadsets; ++i) reply += (i ? "," : "") + std::string(nameBytes, 'h');
  MeasurePeak(state, reply, [](const std::string& text) {
    benchmark::DoNotOptimize(HeadsetCompatibilityCore::SplitHeadsetList(text));
  });
}
BENCHMARK(BM_HeadsetListAtItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
