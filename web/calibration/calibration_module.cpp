// The page's calibration screen's module (web/page/calibration_worker.js runs it): the camera's
// frames offered to a live calibration (the steps of `cubestory calibrate --camera N`), the fit
// at the end, and the board to print or show on another screen. Its own module, loaded by that
// screen alone, so the story's download does not carry the calibration's share of OpenCV.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "frontend/tracker/live_calibration.h"

namespace {

std::unique_ptr<tracker::LiveCalibration> live;
std::vector<unsigned char> rgba;
cv::Mat gray, board;
tracker::LiveCalibration::Progress last;
std::string answer;

}  // namespace

extern "C" {

// A new calibration of `wanted` views (3 to 50).
EMSCRIPTEN_KEEPALIVE void calibration_start(int wanted) {
  live = std::make_unique<tracker::LiveCalibration>(std::clamp(wanted, 3, 50));
  last = {};
}

// Where the page puts a frame of width × height RGBA pixels before calibration_offer.
EMSCRIPTEN_KEEPALIVE unsigned char* calibration_frame_buffer(int width, int height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  rgba.resize(size_t(width) * height * 4);
  return rgba.data();
}

// The frame in the buffer, taken at `seconds`: the step it came to (LiveCalibration::Step's
// order), -1 without a calibration or a buffer of that size.
EMSCRIPTEN_KEEPALIVE int calibration_offer(int width, int height, double seconds) {
  if (!live || width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4) return -1;
  cv::cvtColor(cv::Mat(height, width, CV_8UC4, rgba.data()), gray, cv::COLOR_RGBA2GRAY);
  last = live->Offer(gray, seconds);
  return int(last.step);
}
EMSCRIPTEN_KEEPALIVE int calibration_views() { return last.views; }
EMSCRIPTEN_KEEPALIVE int calibration_markers() { return last.markers; }

// The fit over the views taken, as JSON: {"ok": true, "image_width", "image_height",
// "camera_matrix", "distortion_coefficients", "rms_reprojection_error", "focal_std_pixels",
// "views", "warnings"} or {"ok": false, "error"}.
EMSCRIPTEN_KEEPALIVE const char* calibration_finish() {
  nlohmann::json out;
  tracker::CalibrationReport report;
  std::string error = live ? "" : "no calibration was started";
  std::optional<tracker::CameraIntrinsics> found;
  if (live) found = live->Finish(report, error);
  if (!found) {
    out = {{"ok", false}, {"error", error}};
  } else {
    const tracker::CameraCalibration c = found->ToCalibration("", report.rmsPixels);
    out = {{"ok", true},
           {"image_width", c.width},
           {"image_height", c.height},
           {"camera_matrix", c.matrix},
           {"distortion_coefficients", c.distortion},
           {"rms_reprojection_error", c.rmsPixels},
           {"focal_std_pixels", report.focalStdPixels},
           {"views", last.views},
           {"warnings", report.warnings}};
  }
  answer = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

// The board alone at `dpi` as 8-bit gray pixels (calibration_board_width × _height).
EMSCRIPTEN_KEEPALIVE const unsigned char* calibration_board(double dpi) {
  board = tracker::BoardImage(std::clamp(dpi, 30.0, 300.0));
  if (!board.isContinuous()) board = board.clone();
  return board.data;
}
EMSCRIPTEN_KEEPALIVE int calibration_board_width() { return board.cols; }
EMSCRIPTEN_KEEPALIVE int calibration_board_height() { return board.rows; }

}  // extern "C"
