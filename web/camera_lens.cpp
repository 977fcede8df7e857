// The page's cameras' lenses, from the data folder (on IndexedDB): which lens the tracker solves a
// camera's frames with (its kept calibration, else the default lens for their shape), and the
// keeping of a calibration the calibration screen made. The page (camera_lens.js) hands the
// answers to the tracker's worker; the calibrations are the files of the desktop form's store.
#include <emscripten/emscripten.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "frontend/tracker/calibration_store.h"
#include "frontend/tracker/default_lens.h"

namespace {

std::string answer;

const char* Answer(const nlohmann::json& j) {
  answer = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return answer.c_str();
}

}  // namespace

extern "C" {

// {"calibrated", "width", "height", "matrix" (9 numbers, row by row), "distortion", "note",
// "warning", "horizontalDeg", "verticalDeg"} for `label`'s frames of width × height, from the
// data folder `dataFolder`.
EMSCRIPTEN_KEEPALIVE const char* cubestory_camera_lens(const char* dataFolder, const char* label, int width,
                                                       int height) {
  if (width <= 0 || height <= 0) return Answer({{"error", "a frame size is needed"}});
  const tracker::CameraLens lens = tracker::CalibrationStore(dataFolder).LensFor(label, width, height);
  if (!lens.note.empty()) engine::Log::Info(lens.note);
  const tracker::CameraCalibration& c = lens.calibration;
  const tracker::DefaultLens fallback = tracker::DefaultLensFor(width, height);
  const double fx = c.matrix[0], fy = c.matrix[4];
  auto degrees = [](double pixels, double focal) { return 360 / 3.141592653589793 * std::atan(pixels / 2 / focal); };
  return Answer({{"calibrated", lens.calibrated},
                 {"width", c.width},
                 {"height", c.height},
                 {"matrix", c.matrix},
                 {"distortion", c.distortion},
                 {"rms", c.rmsPixels},
                 {"note", lens.note},
                 {"warning", lens.warning},
                 {"form", lens.calibrated ? "" : fallback.form},
                 {"horizontalDeg", degrees(width, fx)},
                 {"verticalDeg", degrees(height, fy)}});
}

// Keeps a calibration ({"camera", "image_width", "image_height", "camera_matrix",
// "distortion_coefficients", "rms_reprojection_error"}) in the data folder: "" when kept, else
// what is wrong.
EMSCRIPTEN_KEEPALIVE const char* cubestory_keep_calibration(const char* dataFolder, const char* json) {
  std::string error;
  auto calibration = tracker::DecodeCalibration(json, error);
  if (calibration) {
    engine::FileStatus kept = tracker::CalibrationStore(dataFolder).Save(*calibration);
    if (kept) {
      engine::Log::Info("Camera \"" + calibration->label + "\": calibration kept in " + std::string(dataFolder) + "/" +
                        tracker::CalibrationFilePath(calibration->label));
      answer.clear();
      return answer.c_str();
    }
    error = kept.error;
  }
  answer = "The calibration is not kept: " + error;
  engine::Log::Error(answer);
  return answer.c_str();
}

}  // extern "C"
