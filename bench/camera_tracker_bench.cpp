// The camera tracker on 1280 × 720 frames of the printed cube rendered from known poses, on one
// core: detection and pose per frame (the aim is a median under 2 ms, searching near the last
// pose first), the library's default detection on the same frames for comparison, and the pose
// error against the truth (counters: median degrees and median share of the distance).
#include <benchmark/benchmark.h>

#ifdef CUBESTORY_CAMERA_TRACKER
#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>

#include "desktop/tracker/cube_renderer.h"
#include "desktop/tracker/pose_error.h"
#include "desktop/tracker/cube_tracker.h"

namespace {

using Pose = std::pair<cv::Vec3d, cv::Vec3d>;

struct Video {
  tracker::CubeModel model;
  tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  std::vector<cv::Mat> frames;
  std::vector<Pose> truth;
};

// A slow hand-held pass: three seconds at 30 frames a second, turning and drifting, a little
// blur and sensor noise.
const Video& TheVideo() {
  static const Video video = [] {
    Video v;
    std::string error;
    v.model = *tracker::LoadCubeModel(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml",
                                      tracker::kDefaultEdgeMetres, error);
    tracker::CubeRenderer renderer(v.model, v.camera);
    for (int i = 0; i < 90; ++i) {
      double s = i / 90.0;
      cv::Vec3d r(0.5 * std::sin(2 * CV_PI * s), 0.8 + 2 * CV_PI * s, 0.2 * std::cos(2 * CV_PI * s));
      cv::Vec3d t(0.08 * std::sin(2 * CV_PI * s), 0.04 * std::cos(2 * CV_PI * s), 0.45 + 0.1 * std::sin(4 * CV_PI * s));
      tracker::RenderOptions options;
      options.blurSigma = 0.7;
      options.noiseSigma = 3;
      options.noiseSeed = unsigned(i + 1);
      v.frames.push_back(renderer.Render(Pose{r, t}, options));
      v.truth.emplace_back(r, t);
    }
    return v;
  }();
  return video;
}

using tracker::Median;
using tracker::RotationAngleDeg;

void BM_DetectAndPose(benchmark::State& state) {
  cv::setNumThreads(1);
  const Video& v = TheVideo();
  tracker::CubeTrackerSettings settings;
  settings.smoothing = state.range(0) != 0;
  tracker::CubeTracker cube(v.model, v.camera, settings);
  size_t i = 0;
  double time = 0;
  std::vector<double> angles, shares;
  for (auto _ : state) {
    const auto& seen = cube.Process(v.frames[i], time);
    benchmark::DoNotOptimize(seen.pose.tvec);
    if (seen.status == engine::ArTrackableStatus::Tracked && angles.size() < 10000) {
      angles.push_back(RotationAngleDeg(seen.raw.rvec, v.truth[i].first));
      shares.push_back(cv::norm(seen.raw.tvec - v.truth[i].second) / cv::norm(v.truth[i].second));
    }
    i = (i + 1) % v.frames.size();
    time += 1 / 30.0;
  }
  state.counters["median_deg"] = Median(angles);
  state.counters["median_dist_pct"] = Median(shares) * 100;
}
BENCHMARK(BM_DetectAndPose)->Arg(1)->ComputeStatistics("median", [](const std::vector<double>& v) {
  return Median(v);
})->Repetitions(5)->Unit(benchmark::kMillisecond);

// Detection alone over the whole frame: the fast mode the tracker uses, and the library's default.
void BM_DetectWholeFrame(benchmark::State& state) {
  cv::setNumThreads(1);
  const Video& v = TheVideo();
  tracker::MarkerDetector detector(state.range(0) != 0);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(detector.Detect(v.frames[i]));
    i = (i + 1) % v.frames.size();
  }
}
BENCHMARK(BM_DetectWholeFrame)->ArgName("fast")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
#endif

BENCHMARK_MAIN();
