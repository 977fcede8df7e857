// The desktop front end's figures: the bundled story's frame drawn at 1280 x 720 under the
// machine's GL (the CPU time of submitting it, its draw calls, and the whole frame to the last
// pixel), and the audio mix of eight playing sources as a share of one core.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "frontend/audio/voice_mixer.h"
#include "desktop/front_end.h"
#include "desktop/recording/screen_recorder.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "tools/headless/runner.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the bundled story offscreen and measures every frame after the page has opened.
class MeasuringDriver final : public tools::FrameDriver {
 public:
  static constexpr int kWarmUpFrames = 300;  // the gate page open, its options shown

  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    desktop::FrontEndOptions options;
    options.device = {1280, 720, 0};
    options.screenshot = "/dev/null";  // offscreen; the last frame goes nowhere
    return frontEnd.Start(world, platform, options, error);
  }
  bool BeginFrame(float* deltaTime) override {
    frameStart = Clock::now();
    return frontEnd.BeginFrame(deltaTime);
  }
  void EndFrame() override {
    glFinish();  // the frame is only done when its last pixel is
    frontEnd.EndFrame();
    if (++frames <= kWarmUpFrames) return;
    const frontend::FrameStats& s = frontEnd.lastStats();
    submitSeconds += s.submitSeconds;
    frameSeconds += std::chrono::duration<double>(Clock::now() - frameStart).count();
    maxDrawCalls = std::max(maxDrawCalls, s.drawCalls);
    ++measured;
  }
  bool Finish(std::string*) override { return true; }
  bool runsUntilClosed() const override { return false; }

  desktop::FrontEnd frontEnd;
  Clock::time_point frameStart;
  int frames = 0, measured = 0, maxDrawCalls = 0;
  double submitSeconds = 0, frameSeconds = 0;
};

void BM_StoryFrameAt720p(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const auto content = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "content";
  for (auto _ : state) {
    MeasuringDriver driver;
    std::ostringstream transcript, errors;
    tools::RunOptions options;
    options.content = content.string();
    options.data = (std::filesystem::temp_directory_path() / "desktop_bench_data").string();
    options.frames = MeasuringDriver::kWarmUpFrames + static_cast<int>(state.range(0));
    options.transcript = &transcript;
    options.errors = &errors;
    options.driver = &driver;
    tools::HeadlessRun run(options);
    if (run.Run() != 0 || driver.measured == 0) {
      state.SkipWithError(("the story did not run: " + errors.str()).c_str());
      return;
    }
    state.SetIterationTime(driver.frameSeconds);
    state.counters["submit_ms"] = driver.submitSeconds / driver.measured * 1e3;
    state.counters["frame_ms"] = driver.frameSeconds / driver.measured * 1e3;
    state.counters["draw_calls"] = driver.maxDrawCalls;
    state.counters["frames"] = driver.measured;
    state.SetLabel(driver.frontEnd.rendererName());
  }
}
BENCHMARK(BM_StoryFrameAt720p)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight looping 44.1 kHz stereo sources (resampled to the device's 48 kHz), mixed a device buffer
// at a time.
void BM_MixEightSources(benchmark::State& state) {
  auto platform = engine::Platform::Headless();
  engine::World world;
  platform->Attach(world);
  for (int i = 0; i < 8; ++i) {
    std::vector<float> samples(44100 * 2 * 2);
    for (size_t k = 0; k < samples.size(); ++k)
      samples[k] = 0.1f * std::sin(static_cast<float>(k / 2) * 0.05f * static_cast<float>(i + 1));
    auto* source = world.CreateGameObject("Source")->AddComponent<engine::AudioSource>();
    source->clip = std::make_shared<engine::AudioClip>(2, 44100, std::move(samples));
    source->loop = true;
    source->pitch = 1.0f + 0.01f * static_cast<float>(i);
    source->Play();
  }
  world.Step();
  frontend::VoiceMixer mixer;
  mixer.Update(engine::CollectAudioMix(world), false);
  std::vector<float> out(1024 * 2);
  mixer.Mix(out.data(), 1024);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  // A buffer of 1,024 frames lasts 21.3 ms at 48 kHz: the share of a core mixing takes.
  state.counters["core_share_pct"] =
      benchmark::Counter(1024.0 / 48000.0 / 100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MixEightSources)->Unit(benchmark::kMicrosecond);

// Ten seconds of a 1280 x 720 window recorded at 720p30 in real time (frames offered at 60 per
// second, a moving picture, the sound in device buffers): the frames the encoder had to drop.
void BM_Recording720p30(benchmark::State& state) {
  for (auto _ : state) {
    desktop::ScreenRecorder recorder;
    desktop::RecordingSettings settings;
    settings.path = (std::filesystem::temp_directory_path() / "desktop_bench_recording.mp4").string();
    std::string error;
    if (!recorder.Start(settings, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<uint8_t> frame(1280 * 720 * 4);
    std::vector<float> sound(1024 * 2);
    const auto start = Clock::now();
    double pushSeconds = 0;
    long samples = 0;
    for (int i = 0; i < 600; ++i) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / 60));
      for (size_t p = 0; p < frame.size(); p += 4) frame[p] = static_cast<uint8_t>(p / 4 % 1280 + i);
      for (; samples < (i + 1) * 800; samples += 1024) {
        for (int k = 0; k < 1024; ++k) sound[k * 2] = sound[k * 2 + 1] = 0.3f * std::sin(0.06f * static_cast<float>(samples + k));
        recorder.PushAudio(sound.data(), 1024);
      }
      auto before = Clock::now();
      recorder.PushFrame(frame.data(), 1280, 720, std::chrono::duration<double>(before - start).count());
      pushSeconds += std::chrono::duration<double>(Clock::now() - before).count();
    }
    if (!recorder.Stop(&error)) state.SkipWithError(error.c_str());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["frames_encoded"] = recorder.framesEncoded();
    state.counters["frames_dropped"] = recorder.framesDropped();
    state.counters["push_ms"] = pushSeconds / 600 * 1e3;  // what a frame costs the main thread
  }
}
BENCHMARK(BM_Recording720p30)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
