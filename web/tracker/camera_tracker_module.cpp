// The camera tracker as the browser's camera worker runs it (web/page/camera_worker.js): a small
// wasm module of its own, so OpenCV stays out of the page's program and a slow frame never holds
// up the story's frames. The worker opens the cube from the dataset description's text, copies
// each frame (a video frame's luma plane, or RGBA pixels) into the buffer it is given and asks for
// the cube in it; the answer is read from a small array of floats. Everything runs on the
// worker's one thread.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "engine/core/log.h"
#include "engine/platform/ar/dataset_description.h"
#include "frontend/tracker/camera_intrinsics.h"
#include "frontend/tracker/cube_model.h"
#include "frontend/tracker/cube_tracker.h"

namespace {

struct State {
  std::optional<tracker::CubeModel> model;
  std::unique_ptr<tracker::CubeTracker> cube;
  // Until the page says otherwise: the default lens for the frames' shape, whatever they are.
  tracker::CameraIntrinsics intrinsics = tracker::CameraIntrinsics::DefaultLens({1280, 720});
  std::vector<uint8_t> pixels;
  cv::Mat gray, scaled;
  std::string error;
  // status, position x y z (metres, the engine's camera frame), rotation x y z w, focal x y,
  // principal x y (the frame's pixels: what the pose was solved with)
  float result[12] = {};
};

State& state() {
  static State s;
  return s;
}

EM_JS(void, PostLog, (int level, const char* text), {
  postMessage({ type: "log", level: level, text: UTF8ToString(text) });
});

}  // namespace

extern "C" {

// Opens the cube of the dataset description `xml` (its first cube target) with faces `edgeMetres`
// wide. 0 when it can be tracked; otherwise tracker_error() says why.
EMSCRIPTEN_KEEPALIVE int tracker_open(const char* xml, double edgeMetres) {
  State& s = state();
  engine::Log::SetSink([](engine::LogLevel level, std::string_view text) {
    std::string line(text);
    PostLog(static_cast<int>(level), line.c_str());
  });
  s.cube.reset();
  auto parsed = engine::ParseDatasetDescription(xml, "FlennCube.xml");
  if (!parsed) {
    s.error = parsed.error;
    return 1;
  }
  if (parsed.description->cubeTargets.empty()) {
    s.error = "FlennCube.xml: no cube target";
    return 1;
  }
  std::string why;
  s.model = tracker::MakeCubeModel(*parsed.description, parsed.description->cubeTargets.front(), edgeMetres, why);
  if (!s.model) {
    s.error = "FlennCube.xml: " + why;
    return 1;
  }
  s.cube = std::make_unique<tracker::CubeTracker>(*s.model, s.intrinsics);
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* tracker_error() { return state().error.c_str(); }

// The camera's projection from now on: a pinhole `matrix` (9 numbers, row by row) and `count`
// distortion coefficients for frames `width` × `height` (scaled for frames of the same shape);
// with a null matrix an ideal camera `horizontalDeg` wide, or with no angle either the default
// lens for the frames' shape. The smoothing starts afresh. 0 when taken.
EMSCRIPTEN_KEEPALIVE int tracker_set_intrinsics(int width, int height, const double* matrix,
                                                const double* distortion, int count, double horizontalDeg) {
  State& s = state();
  if (width <= 0 || height <= 0) return 1;
  tracker::CameraIntrinsics k;
  if (matrix) {
    k.imageSize = {width, height};
    k.matrix = cv::Matx33d(matrix);
    k.distortion = cv::Mat::zeros(1, std::max(5, count), CV_64F);
    for (int i = 0; i < count; ++i) k.distortion.at<double>(0, i) = distortion[i];
    if (!(k.matrix(0, 0) > 0) || !(k.matrix(1, 1) > 0)) return 1;
  } else if (horizontalDeg > 0) {
    if (!(horizontalDeg > 1) || !(horizontalDeg < 179)) return 1;
    k = tracker::CameraIntrinsics::FromFieldOfView({width, height}, horizontalDeg);
  } else {
    k = tracker::CameraIntrinsics::DefaultLens({width, height});
  }
  s.intrinsics = k;
  if (s.model) s.cube = std::make_unique<tracker::CubeTracker>(*s.model, s.intrinsics);
  return 0;
}

// Where the worker writes a frame's pixels: `bytes` long.
EMSCRIPTEN_KEEPALIVE uint8_t* tracker_frame_buffer(int bytes) {
  State& s = state();
  if (bytes <= 0) return nullptr;
  s.pixels.resize(static_cast<size_t>(bytes));
  return s.pixels.data();
}

// The cube in the frame just written, captured at `seconds`: `width` × `height` pixels, rows
// `stride` bytes apart from `offset` in the buffer, `format` 0 gray (a video frame's luma plane),
// 1 RGBA, 2 BGRA; tracked at `trackWidth` × `trackHeight` (a smaller size scales the frame down).
// Returns the status (0 no pose, 3 tracked, 4 held; -1 for a frame that does not fit the buffer),
// and tracker_result() holds the rest.
EMSCRIPTEN_KEEPALIVE int tracker_process(int format, int width, int height, int offset, int stride,
                                         int trackWidth, int trackHeight, double seconds) {
  State& s = state();
  const int channels = format == 0 ? 1 : 4;
  if (!s.cube || width <= 0 || height <= 0 || offset < 0 || format < 0 || format > 2 || stride < width * channels ||
      trackWidth <= 0 || trackHeight <= 0 || trackWidth > width || trackHeight > height)
    return -1;
  const size_t needed = static_cast<size_t>(offset) + static_cast<size_t>(stride) * static_cast<size_t>(height - 1) +
                        static_cast<size_t>(width) * static_cast<size_t>(channels);
  if (needed > s.pixels.size()) return -1;
  cv::Mat frame(height, width, channels == 1 ? CV_8UC1 : CV_8UC4, s.pixels.data() + offset,
                static_cast<size_t>(stride));
  cv::Mat gray = frame;
  if (format != 0) {
    cv::cvtColor(frame, s.gray, format == 1 ? cv::COLOR_RGBA2GRAY : cv::COLOR_BGRA2GRAY);
    gray = s.gray;
  }
  if (trackWidth != width || trackHeight != height) {
    cv::resize(gray, s.scaled, {trackWidth, trackHeight}, 0, 0, cv::INTER_AREA);
    gray = s.scaled;
    // A projection given for the camera's own frames follows them to the tracked size: the
    // scaling is ours, so nothing needs saying about it (the page has said the frames are scaled).
    if (s.intrinsics.imageSize == cv::Size(width, height)) {
      s.intrinsics = s.intrinsics.ScaledTo({trackWidth, trackHeight});
      s.cube = std::make_unique<tracker::CubeTracker>(*s.model, s.intrinsics);
    }
  }
  const tracker::TrackedCube& seen = s.cube->Process(gray, seconds);
  const cv::Matx33d& k = s.cube->estimator().intrinsics().matrix;
  float* r = s.result;
  r[0] = static_cast<float>(static_cast<int>(seen.status));
  r[1] = seen.engine.position.x;
  r[2] = seen.engine.position.y;
  r[3] = seen.engine.position.z;
  r[4] = seen.engine.rotation.x;
  r[5] = seen.engine.rotation.y;
  r[6] = seen.engine.rotation.z;
  r[7] = seen.engine.rotation.w;
  r[8] = static_cast<float>(k(0, 0));
  r[9] = static_cast<float>(k(1, 1));
  r[10] = static_cast<float>(k(0, 2));
  r[11] = static_cast<float>(k(1, 2));
  return static_cast<int>(seen.status);
}

EMSCRIPTEN_KEEPALIVE const float* tracker_result() { return state().result; }

}  // extern "C"

int main() { return 0; }
