// The camera tracker on a rendered video against the poses it was drawn at: the same program
// natively and as wasm under node, so both forms are measured on the very same pixels.
//   tracker_video_accuracy VIDEO.y4m TRUTH.csv [--fov DEG|default]
// (`cubestory cube --video VIDEO.y4m --truth TRUTH.csv [--fov ...]` makes both; the lens must be
// the one the video was drawn through: 60 degrees unless given.) Every frame goes through one
// tracker on one thread at the video's own timing; over the frames it tracked, the median angle
// between the pose it gives (smoothed, as the app gets it) and the drawn one, the same for the
// unsmoothed pose, the median distance, and the median time of a frame:
//   frames N tracked T rotation_median_deg R raw_rotation_median_deg W position_median_mm P median_ms M
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core/utility.hpp>

#include "frontend/tracker/cube_tracker.h"
#include "frontend/tracker/pose_error.h"
#include "frontend/tracker/y4m_video.h"

namespace {

struct Truth {
  bool cube = false;
  cv::Vec3d rvec, tvec;
};

// The truth file's rows in frame order; empty with `error` on a row it cannot read.
std::vector<Truth> ReadTruth(const std::string& path, std::string& error) {
  std::ifstream file(path);
  std::vector<Truth> rows;
  if (!file) {
    error = path + ": cannot be read";
    return rows;
  }
  std::string line;
  std::getline(file, line);  // the column names
  for (int n = 2; std::getline(file, line); ++n) {
    std::vector<std::string> cells;
    std::stringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    Truth t;
    try {
      if (cells.size() != 9) throw std::invalid_argument("columns");
      t.cube = !cells[2].empty();
      if (t.cube)
        for (int k = 0; k < 3; ++k) t.rvec[k] = std::stod(cells[size_t(2 + k)]), t.tvec[k] = std::stod(cells[size_t(5 + k)]);
    } catch (const std::exception&) {
      error = path + ":" + std::to_string(n) + ": not a row of frame, seconds, rotation, translation and facing";
      return {};
    }
    rows.push_back(t);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  double fov = tracker::kDefaultFieldOfViewDeg;  // 0: the default lens for the frames' shape
  bool usage = argc != 3 && !(argc == 5 && std::string(argv[3]) == "--fov");
  if (!usage && argc == 5 && std::string(argv[4]) != "default") {
    char* end = nullptr;
    fov = std::strtod(argv[4], &end);
    usage = *end != '\0' || !(fov >= 20 && fov <= 120);
  } else if (!usage && argc == 5) {
    fov = 0;
  }
  if (usage) {
    std::fprintf(stderr, "usage: tracker_video_accuracy VIDEO.y4m TRUTH.csv [--fov DEG|default]\n");
    return 2;
  }
  cv::setNumThreads(1);
  std::string error;
  auto video = tracker::Y4mReader::Open(argv[1], error);
  const std::vector<Truth> truth = video ? ReadTruth(argv[2], error) : std::vector<Truth>{};
  const std::string modelPath = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";
  auto model = error.empty() ? tracker::LoadCubeModel(modelPath, tracker::kDefaultEdgeMetres, error) : std::nullopt;
  if (!model) {
    std::fprintf(stderr, "tracker_video_accuracy: %s\n", error.c_str());
    return 1;
  }
  const cv::Size size(video->format().width, video->format().height);
  tracker::CubeTracker cube(*model, fov > 0 ? tracker::CameraIntrinsics::FromFieldOfView(size, fov)
                                           : tracker::CameraIntrinsics::DefaultLens(size));
  std::vector<double> rotation, raw, position, times;
  int frames = 0, tracked = 0;
  while (auto frame = video->Read(error)) {
    if (size_t(frames) >= truth.size()) {
      std::fprintf(stderr, "tracker_video_accuracy: %s has fewer rows than the video has frames\n", argv[2]);
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const tracker::TrackedCube& seen = cube.Process(*frame, frames / video->format().framesPerSecond());
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const Truth& t = truth[size_t(frames)];
    if (seen.status == engine::ArTrackableStatus::Tracked && t.cube) {
      ++tracked;
      rotation.push_back(tracker::RotationAngleDeg(seen.pose.rvec, t.rvec));
      raw.push_back(tracker::RotationAngleDeg(seen.raw.rvec, t.rvec));
      position.push_back(cv::norm(seen.pose.tvec - t.tvec) * 1000);
    }
    ++frames;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "tracker_video_accuracy: %s\n", error.c_str());
    return 1;
  }
  std::printf("frames %d tracked %d rotation_median_deg %.4f raw_rotation_median_deg %.4f position_median_mm %.3f "
              "median_ms %.4f\n",
              frames, tracked, tracker::Median(rotation), tracker::Median(raw), tracker::Median(position),
              tracker::Median(times));
  return 0;
}
