// Image figures: decoding the bundled story's largest page picture (a 2045 x 2045 PNG, as every
// page has) and a small interface sprite, from bytes already in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/texture.h"

namespace {

std::vector<uint8_t> ReadSprite(const std::string& name) {
  std::ifstream in(std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content" / "resources" / "Sprites" / name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void DecodeEach(benchmark::State& state, const std::string& name) {
  const std::vector<uint8_t> bytes = ReadSprite(name);
  for (auto _ : state) {
    auto decoded = engine::DecodeImage(bytes);
    if (!decoded.ok()) {
      state.SkipWithError(("cannot decode " + name + ": " + decoded.error).c_str());
      return;
    }
    benchmark::DoNotOptimize(decoded.asset->pixels().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_DecodePagePng(benchmark::State& state) { DecodeEach(state, "Moon.png"); }
BENCHMARK(BM_DecodePagePng)->Unit(benchmark::kMillisecond);

void BM_DecodeSmallPng(benchmark::State& state) { DecodeEach(state, "Arrow.png"); }
BENCHMARK(BM_DecodeSmallPng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
