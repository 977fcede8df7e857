// The camera tracker on frames of the printed cube rendered from known poses, on one core.
// - BM_DetectAndPose: a slow hand-held pass at 1280 × 720, detection and pose per frame (the aim
//   is a median under 1 ms, searching near the last pose first), with the pose error against the
//   truth (median degrees, median share of the distance).
// - BM_WholeFrameSearch: the search with no pose to start from, on a cluttered room without the
//   cube and on a dim, noisy one (aim: under 3 ms at 1280 × 720); the library's default
//   detection on the same frames for comparison.
// - BM_AcquisitionRange: the cube slides into view at a distance and stays; frames until it is
//   tracked, per distance and frame size (aim: within 5 frames at 1.5 m at 1280 × 720 and 1 m at
//   640 × 480). Also through a distorted 78° webcam lens.
// - BM_NoWrongPose: a thumb over a corner of the only face seen, motion blur up to 20 px, a loose
//   print of two faces beside the cube and alone; drawn poses more than 10° off (aim: none).
// - BM_Smoothing: the drawn pose on a slow turn (median error, aim under 1°) and the jitter of a
//   still cube (standard deviation of the drawn rotation, degrees).
// The footage here is the benchmark's own: the tests use other poses and cases.
#include <benchmark/benchmark.h>

#ifdef CUBESTORY_CAMERA_TRACKER
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>

#include "frontend/tracker/cube_renderer.h"
#include "frontend/tracker/cube_tracker.h"
#include "frontend/tracker/pose_error.h"

namespace {

using Pose = std::pair<cv::Vec3d, cv::Vec3d>;
using tracker::Median;
using tracker::RotationAngleDeg;
using tracker::RotationFromDegrees;
using Status = engine::ArTrackableStatus;

const tracker::CubeModel& Model() {
  static const tracker::CubeModel model = [] {
    std::string error;
    return *tracker::LoadCubeModel(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml",
                                   tracker::kDefaultEdgeMetres, error);
  }();
  return model;
}

struct Video {
  tracker::CameraIntrinsics camera;
  std::vector<cv::Mat> frames;
  std::vector<std::optional<Pose>> truth;  // empty: no cube in the frame
};

// A slow hand-held pass: three seconds at 30 frames a second, turning and drifting, a little
// blur and sensor noise.
const Video& HandHeld() {
  static const Video video = [] {
    Video v;
    v.camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
    tracker::CubeRenderer renderer(Model(), v.camera);
    for (int i = 0; i < 90; ++i) {
      double s = i / 90.0;
      cv::Vec3d r(0.5 * std::sin(2 * CV_PI * s), 0.8 + 2 * CV_PI * s, 0.2 * std::cos(2 * CV_PI * s));
      cv::Vec3d t(0.08 * std::sin(2 * CV_PI * s), 0.04 * std::cos(2 * CV_PI * s), 0.45 + 0.1 * std::sin(4 * CV_PI * s));
      tracker::RenderOptions options;
      options.blurSigma = 0.7;
      options.noiseSigma = 3;
      options.noiseSeed = unsigned(i + 1);
      v.frames.push_back(renderer.Render(Pose{r, t}, options));
      v.truth.emplace_back(Pose{r, t});
    }
    return v;
  }();
  return video;
}

void BM_DetectAndPose(benchmark::State& state) {
  cv::setNumThreads(1);
  const Video& v = HandHeld();
  tracker::CubeTracker cube(Model(), v.camera);
  size_t i = 0;
  double time = 0;
  std::vector<double> angles, shares;
  for (auto _ : state) {
    const auto& seen = cube.Process(v.frames[i], time);
    benchmark::DoNotOptimize(seen.pose.tvec);
    if (seen.status == Status::Tracked && angles.size() < 10000) {
      angles.push_back(RotationAngleDeg(seen.raw.rvec, v.truth[i]->first));
      shares.push_back(cv::norm(seen.raw.tvec - v.truth[i]->second) / cv::norm(v.truth[i]->second));
    }
    i = (i + 1) % v.frames.size();
    time += 1 / 30.0;
  }
  state.counters["median_deg"] = Median(angles);
  state.counters["median_dist_pct"] = Median(shares) * 100;
}
BENCHMARK(BM_DetectAndPose)->ComputeStatistics("median", [](const std::vector<double>& v) {
  return Median(v);
})->Repetitions(5)->Unit(benchmark::kMillisecond);

// Frames without the cube: arg 0 a cluttered room, 1 the same dim (a quarter of the light) with
// heavy sensor noise. Arg 2 picks the library's default detection instead of the tracker's.
void BM_WholeFrameSearch(benchmark::State& state) {
  cv::setNumThreads(1);
  const tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  tracker::CubeRenderer renderer(Model(), camera);
  std::vector<cv::Mat> frames;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    tracker::RenderOptions o;
    o.clutterSeed = seed + 20;
    o.noiseSeed = seed;
    o.noiseSigma = state.range(0) ? 8 : 3;
    o.gain = state.range(0) ? 0.25 : 1;
    frames.push_back(renderer.Render(std::nullopt, o));
  }
  tracker::MarkerDetector detector(state.range(1) == 0);
  size_t i = 0, falseMarkers = 0;
  for (auto _ : state) {
    auto found = detector.Detect(frames[i]);
    for (const auto& m : found) falseMarkers += m.id < int(Model().faces.size());
    i = (i + 1) % frames.size();
  }
  state.counters["cube_markers_seen"] = double(falseMarkers);
}
BENCHMARK(BM_WholeFrameSearch)->ArgNames({"dim", "library"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// Frames from the cube's first full frame in view until it is tracked (99: not within 30).
int FramesToFind(const tracker::CameraIntrinsics& camera, double distance, unsigned seed) {
  tracker::CubeRenderer renderer(Model(), camera);
  tracker::CubeTracker cube(Model(), camera);
  cv::Matx33d k = camera.matrix;
  // It slides in from beyond the left edge over 6 frames, then drifts a little in the middle.
  double halfWidth = (k(0, 2) / k(0, 0)) * distance;
  for (int i = -6; i < 30; ++i) {
    double x = i < 0 ? -(halfWidth + 0.06) * (-i / 6.0) : -0.01 * i * distance;
    Pose truth{RotationFromDegrees(-20 + seed * 3, 35 + 4 * i + seed * 10, 5), {x, 0.02 * distance, distance}};
    tracker::RenderOptions o;
    o.blurSigma = 0.6;
    o.noiseSigma = 3;
    o.noiseSeed = seed * 100 + unsigned(i + 10);
    o.clutterSeed = seed + 40;
    const auto& seen = cube.Process(renderer.Render(truth, o), (i + 6) / 30.0);
    if (i >= 0 && seen.status == Status::Tracked && RotationAngleDeg(seen.raw.rvec, truth.first) < 10) return i;
  }
  return 99;
}

void BM_AcquisitionRange(benchmark::State& state) {
  cv::setNumThreads(1);
  for (auto _ : state) {
    struct Camera { const char* name; tracker::CameraIntrinsics intrinsics; };
    tracker::CameraIntrinsics webcam = tracker::CameraIntrinsics::FromFieldOfView({1280, 720}, 78);
    webcam.horizontalFieldOfViewDeg = 0;
    webcam.distortion = (cv::Mat_<double>(1, 5) << -0.32, 0.12, 0, 0, -0.02);
    const Camera cameras[] = {{"720p", tracker::CameraIntrinsics::FromFieldOfView({1280, 720})},
                              {"480p", tracker::CameraIntrinsics::FromFieldOfView({640, 480})},
                              {"1080p", tracker::CameraIntrinsics::FromFieldOfView({1920, 1080})},
                              {"720p_78deg_lens", webcam}};
    for (const auto& c : cameras)
      for (double d : {1.0, 1.5, 2.0}) {
        int worst = 0;
        for (unsigned seed = 1; seed <= 3; ++seed) worst = std::max(worst, FramesToFind(c.intrinsics, d, seed));
        char name[64];
        std::snprintf(name, sizeof name, "%s_%.1fm_frames", c.name, d);
        state.counters[name] = worst;
      }
  }
}
BENCHMARK(BM_AcquisitionRange)->Iterations(1)->Unit(benchmark::kSecond);

// Counts drawn poses more than 10° (or 3 cm) from the truth, and poses drawn with no cube in view.
struct Wrongs { int tracked = 0, wrong = 0, phantom = 0; };

Wrongs Run(const Video& v) {
  tracker::CubeTracker cube(Model(), v.camera);
  Wrongs w;
  for (size_t i = 0; i < v.frames.size(); ++i) {
    const auto& seen = cube.Process(v.frames[i], double(i) / 30);
    if (seen.status != Status::Tracked) continue;
    if (!v.truth[i]) {
      ++w.phantom;
      continue;
    }
    ++w.tracked;
    if (RotationAngleDeg(seen.pose.rvec, v.truth[i]->first) > 10 || cv::norm(seen.pose.tvec - v.truth[i]->second) > 0.03) {
      ++w.wrong;
    }
  }
  return w;
}

Video ThumbOverACorner() {
  Video v;
  v.camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  tracker::CubeRenderer renderer(Model(), v.camera);
  const tracker::CubeFace& front = Model().faces.front();
  for (int i = 0; i < 60; ++i) {
    // Only the first face toward the camera, tilted a little and turning slowly.
    cv::Matx33d faceInCube(front.right[0], front.up[0], front.normal[0], front.right[1], front.up[1],
                           front.normal[1], front.right[2], front.up[2], front.normal[2]);
    cv::Matx33d toCamera;
    cv::Rodrigues(RotationFromDegrees(180 + 12 * std::sin(i / 9.0), 15 * std::cos(i / 11.0), 4 * i / 10.0), toCamera);
    cv::Vec3d rvec;
    cv::Rodrigues(toCamera * faceInCube.t(), rvec);
    Pose truth{rvec, {0.02, 0.01, 0.4}};
    std::vector<cv::Point3d> corner = {front.corners[size_t(i / 15 % 4)]};
    std::vector<cv::Point2d> at;
    cv::projectPoints(corner, truth.first, truth.second, v.camera.matrix, v.camera.distortion, at);
    tracker::RenderOptions o;
    o.noiseSigma = 3;
    o.noiseSeed = unsigned(i + 1);
    // The thumb's tip wanders over the corner, from just touching it to hiding a cell's worth.
    double reach = 8 + 14 * std::abs(std::sin(i / 5.0));
    o.thumbs = {cv::RotatedRect(cv::Point2f(at[0]) + cv::Point2f(float(reach), float(reach)),
                                cv::Size2f(60, 140), 35.0f + float(i))};
    v.frames.push_back(renderer.Render(truth, o));
    v.truth.emplace_back(truth);
  }
  return v;
}

Video MotionBlur() {
  Video v;
  v.camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  tracker::CubeRenderer renderer(Model(), v.camera);
  for (int i = 0; i < 90; ++i) {
    Pose truth{RotationFromDegrees(25 * std::sin(i / 7.0), 40 + 6 * i, 50 * std::sin(i / 13.0)),
               {0.1 * std::sin(i / 6.0), 0.05 * std::cos(i / 8.0), 0.5 + 0.1 * std::sin(i / 10.0)}};
    tracker::RenderOptions o;
    o.motionBlurPixels = 2 + (i * 7) % 19;  // up to 20 px
    o.motionAngleDeg = i * 37;
    o.noiseSigma = 3;
    o.noiseSeed = unsigned(i + 1);
    v.frames.push_back(renderer.Render(truth, o));
    v.truth.emplace_back(truth);
  }
  return v;
}

// A sheet with two loose faces 0.59 m away: first with the cube at 0.33 m, then alone.
Video LoosePrint() {
  Video v;
  v.camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  tracker::CubeRenderer renderer(Model(), v.camera);
  for (int i = 0; i < 120; ++i) {
    tracker::RenderOptions o;
    o.noiseSigma = 3;
    o.noiseSeed = unsigned(i + 1);
    o.loosePrints = {{{0, 1}, RotationFromDegrees(180 + 10 * std::sin(i / 20.0), 20, 0), {0.15, -0.05, 0.59}}};
    bool cube = i < 80;
    Pose truth{RotationFromDegrees(30, 20 + 1.5 * i, 5), {-0.08, 0.02, 0.33}};
    v.frames.push_back(renderer.Render(cube ? std::optional(truth) : std::nullopt, o));
    v.truth.push_back(cube ? std::optional(truth) : std::nullopt);
  }
  return v;
}

void BM_NoWrongPose(benchmark::State& state) {
  cv::setNumThreads(1);
  for (auto _ : state) {
    auto count = [&](const char* name, const Video& v) {
      Wrongs w = Run(v);
      state.counters[std::string(name) + "_tracked"] = w.tracked;
      state.counters[std::string(name) + "_wrong"] = w.wrong;
      if (!v.truth.back()) state.counters[std::string(name) + "_phantom"] = w.phantom;
    };
    count("thumb", ThumbOverACorner());
    count("blur", MotionBlur());
    count("print", LoosePrint());
  }
}
BENCHMARK(BM_NoWrongPose)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Smoothing(benchmark::State& state) {
  cv::setNumThreads(1);
  const tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  tracker::CubeRenderer renderer(Model(), camera);
  for (auto _ : state) {
    // A slow turn: 2° a frame (60° a second) about the vertical, a little tilt.
    tracker::CubeTracker turning(Model(), camera);
    std::vector<double> drawn, raw;
    for (int i = 0; i < 120; ++i) {
      Pose truth{RotationFromDegrees(22, 10 + 2.0 * i, 0), {0.01, 0, 0.45}};
      tracker::RenderOptions o;
      o.noiseSigma = 3;
      o.noiseSeed = unsigned(i + 1);
      const auto& seen = turning.Process(renderer.Render(truth, o), i / 30.0);
      if (i >= 10 && seen.status == Status::Tracked) {
        drawn.push_back(RotationAngleDeg(seen.pose.rvec, truth.first));
        raw.push_back(RotationAngleDeg(seen.raw.rvec, truth.first));
      }
    }
    state.counters["turn_drawn_median_deg"] = Median(drawn);
    state.counters["turn_raw_median_deg"] = Median(raw);
    // A still cube in sensor noise: how much the drawn rotation wanders.
    tracker::CubeTracker still(Model(), camera);
    Pose truth{RotationFromDegrees(28, 40, 3), {0.02, 0.01, 0.6}};
    std::vector<cv::Vec3d> rotations;
    for (int i = 0; i < 90; ++i) {
      tracker::RenderOptions o;
      o.noiseSigma = 4;
      o.noiseSeed = unsigned(i + 500);
      const auto& seen = still.Process(renderer.Render(truth, o), i / 30.0);
      if (i >= 15 && seen.status == Status::Tracked) rotations.push_back(seen.pose.rvec);
    }
    cv::Vec3d mean(0, 0, 0);
    for (const auto& r : rotations) mean += r / double(rotations.size());
    double squares = 0;
    for (const auto& r : rotations) squares += std::pow(RotationAngleDeg(r, mean), 2);
    state.counters["still_jitter_deg"] = std::sqrt(squares / double(rotations.size()));
  }
}
BENCHMARK(BM_Smoothing)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
#endif

BENCHMARK_MAIN();
