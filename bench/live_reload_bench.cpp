// `play --watch` in a window: the time from saving a page file to the rebuilt page on the screen
// with the new subtitle (target: under a second). The window (SDL's offscreen video driver, so no
// display is needed) runs in real time at the app's frame rate with the owl page of a copy of the
// bundled content; every 1.3 s the page file is saved with a new first word, and the time runs
// from the save to the end of the frame that drew the rebuilt page. It holds the wait for the
// next look at the folder (four times a second), the reading of the files, the rebuild and the
// frames the new page takes to load its cube display and narration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "engine/core/world.h"
#include "tools/headless/runner.h"
#include "tools/play_window.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_WindowEditToRebuiltPage(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  constexpr int kEdits = 8;
  for (auto _ : state) {
    FlennCube::FlennCubeSDK::ResetStaticState();
    const fs::path work = fs::temp_directory_path() / ("live_reload_bench_" + std::to_string(getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(fs::path(CUBESTORY_SOURCE_DIR) / "content", work / "content", fs::copy_options::recursive);
    fs::create_directories(work / "data");
    // The window's own permission dialogue would wait for a press: the answers are given already.
    std::ofstream(work / "data" / "permissions.json")
        << R"({"CAMERA": "granted", "READ_EXTERNAL_STORAGE": "granted", "RECORD_AUDIO": "granted"})";
    const fs::path page = work / "content/resources/Pages/Owl.yaml";
    const std::string original = ReadFile(page);
    const std::string key = "subtitleEnglish: \"";

    tools::WindowRequest request;
    request.content = (work / "content").string();
    std::ostringstream notes, transcript, errors;
    int status = 0;
    std::unique_ptr<tools::FrameDriver> window = tools::MakeWindowDriver(request, notes, &status);
    if (!window) {
      state.SkipWithError(("no window: " + notes.str()).c_str());
      return;
    }
    std::vector<double> figures;
    std::string marker;
    Clock::time_point saved, lastSettled;
    bool settled = false;
    int edits = 0;
    tools::RunOptions options;
    options.content = request.content;
    options.data = (work / "data").string();
    options.frames = 60 * 30;
    options.preview.page = "Owl";
    options.watch = true;
    options.transcript = &transcript;
    options.errors = &errors;
    options.driver = window.get();
    options.observe = [&](engine::World& world) {
      Page* now = Page::_instance.get();
      if (!now || !now->gameObject()->activeInHierarchy()) return;
      const Clock::time_point t = Clock::now();
      if (!marker.empty()) {
        if (now->subtitleEnglish.rfind(marker, 0) != 0) return;
        figures.push_back(std::chrono::duration<double, std::milli>(t - saved).count());
        marker.clear();
        lastSettled = t;
      }
      if (!settled) {
        settled = true;
        lastSettled = t;
      }
      if (edits == kEdits) {
        world.RequestQuit();
        return;
      }
      if (t - lastSettled < std::chrono::milliseconds(1300)) return;
      marker = "Edit" + std::to_string(++edits) + ".";
      std::string text = original;
      text.replace(text.find(key), key.size(), key + marker + " ");
      std::ofstream(page, std::ios::binary | std::ios::trunc) << text;
      saved = Clock::now();
    };
    const int exit = tools::HeadlessRun(options).Run();
    fs::remove_all(work);
    if (exit != 0 || figures.empty()) {
      state.SkipWithError(("no edit came through: " + errors.str()).c_str());
      return;
    }
    std::vector<double> sorted = figures;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sorted.back() / 1000);
    state.counters["edits_seen"] = static_cast<double>(figures.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["worst_ms"] = sorted.back();
  }
}
BENCHMARK(BM_WindowEditToRebuiltPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
