// The camera tracker per 1280 × 720 frame on one thread, the same program natively and as wasm
// under node (bench/tracker_wasm_figure.sh runs both side by side; a test compares their poses).
//   tracker_frame_time [--frames N] [--write-frame FILE] [--frame FILE]
// First the pose of one still frame of the printed cube, found from scratch (no pose before):
//   pose faces F... rvec X Y Z tvec X Y Z
// The frame is rendered here, or read from FILE, and --write-frame keeps it, so both forms can be
// given the same pixels (as PGM: the wasm build of OpenCV has no PNG codec). Then, unless N is 0,
// the slow hand-held pass of camera_tracker_bench's BM_DetectAndPose (90 frames at 30 a second,
// turning and drifting, a little blur and sensor noise), N frames of it in a loop, and the median
// time of one:
//   median_ms M frames N tracked T
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include "frontend/tracker/cube_renderer.h"
#include "frontend/tracker/cube_tracker.h"
#include "frontend/tracker/pose_error.h"

namespace {

using Pose = std::pair<cv::Vec3d, cv::Vec3d>;

Pose HandHeldPose(int i) {
  double s = i / 90.0;
  cv::Vec3d r(0.5 * std::sin(2 * CV_PI * s), 0.8 + 2 * CV_PI * s, 0.2 * std::cos(2 * CV_PI * s));
  cv::Vec3d t(0.08 * std::sin(2 * CV_PI * s), 0.04 * std::cos(2 * CV_PI * s), 0.45 + 0.1 * std::sin(4 * CV_PI * s));
  return {r, t};
}

cv::Mat HandHeldFrame(const tracker::CubeRenderer& renderer, int i) {
  tracker::RenderOptions options;
  options.blurSigma = 0.7;
  options.noiseSigma = 3;
  options.noiseSeed = unsigned(i + 1);
  return renderer.Render(HandHeldPose(i), options);
}

int Usage() {
  std::fprintf(stderr, "usage: tracker_frame_time [--frames N] [--write-frame FILE] [--frame FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string writeFrame, readFrame;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--frames") {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 0 || n > 100000) return Usage();
      frames = int(n);
    } else if (arg == "--write-frame") {
      writeFrame = argv[++i];
    } else if (arg == "--frame") {
      readFrame = argv[++i];
    } else {
      return Usage();
    }
  }
  cv::setNumThreads(1);

  std::string error;
  const std::string modelPath = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";
  const std::optional<tracker::CubeModel> model = tracker::LoadCubeModel(modelPath, tracker::kDefaultEdgeMetres, error);
  if (!model) {
    std::fprintf(stderr, "tracker_frame_time: %s: %s\n", modelPath.c_str(), error.c_str());
    return 1;
  }
  const tracker::CameraIntrinsics camera = tracker::CameraIntrinsics::FromFieldOfView({1280, 720});
  const tracker::CubeRenderer renderer(*model, camera);

  cv::Mat still;
  if (!readFrame.empty()) {
    still = cv::imread(readFrame, cv::IMREAD_GRAYSCALE);
    if (still.empty()) {
      std::fprintf(stderr, "tracker_frame_time: %s: not a picture this program reads\n", readFrame.c_str());
      return 1;
    }
  } else {
    still = HandHeldFrame(renderer, 0);
  }
  if (!writeFrame.empty() && !cv::imwrite(writeFrame, still)) {
    std::fprintf(stderr, "tracker_frame_time: cannot write %s\n", writeFrame.c_str());
    return 1;
  }
  {
    tracker::CubeTracker cube(*model, camera);
    const tracker::TrackedCube& seen = cube.Process(still, 0);
    if (seen.status != engine::ArTrackableStatus::Tracked) {
      std::printf("pose none\n");
      return 1;
    }
    std::printf("pose faces");
    for (int f : seen.raw.faces) std::printf(" %d", f);
    const cv::Vec3d& r = seen.raw.rvec;
    const cv::Vec3d& t = seen.raw.tvec;
    std::printf(" rvec %.9g %.9g %.9g tvec %.9g %.9g %.9g\n", r[0], r[1], r[2], t[0], t[1], t[2]);
  }
  if (frames == 0) return 0;

  std::vector<cv::Mat> pass;
  for (int i = 0; i < 90; ++i) pass.push_back(HandHeldFrame(renderer, i));
  tracker::CubeTracker cube(*model, camera);
  std::vector<double> times;
  int tracked = 0;
  for (int i = 0; i < frames; ++i) {
    auto start = std::chrono::steady_clock::now();
    const tracker::TrackedCube& seen = cube.Process(pass[size_t(i) % pass.size()], i / 30.0);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (seen.status == engine::ArTrackableStatus::Tracked) ++tracked;
  }
  std::printf("median_ms %.4f frames %d tracked %d\n", tracker::Median(times), frames, tracked);
  return 0;
}
