/*
 * Keeps one JSON file per camera label and turns it back into a lens for the frames at hand. Save
 * checks a calibration, encodes it and writes it to the path derived from its label. LensFor goes
 * the other way: Kept finds, decodes and checks the file, ScaleCalibration fits it to the frame
 * size, and the default lens stands in when either step gives nothing. CheckCalibration guards
 * both directions, so a change to its limits also decides which existing files are still accepted.
 */
#include "frontend/tracker/calibration_store.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "frontend/tracker/default_lens.h"

namespace tracker {

namespace {

constexpr const char* kFolder = "camera-calibrations";
constexpr std::size_t kMaxNameChars = 32;

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The label as it reads back from a file: the text of a label that is not UTF-8 (a device name
// can be any bytes) is kept with replacement characters.
std::string AsStored(std::string_view label) {
  // Writing the label as JSON and parsing it again applies the same replacement as
  // EncodeCalibration. Without it, a label with a stray byte would never equal the one read back
  // from its own file.
  return nlohmann::json::parse(nlohmann::json(std::string(label)).dump(-1, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace))
      .get<std::string>();
}

}  // namespace

CameraCalibration DefaultCalibration(int width, int height) {
  CameraCalibration c;
  c.width = width;
  c.height = height;
  const double f = DefaultLensFor(width, height).focalPixels;
  // Both axes share one focal length and the centre is the middle of the frame: 640, 360 for 1280
  // × 720.
  c.matrix = {f, 0, width / 2.0, 0, f, height / 2.0, 0, 0, 1};
  return c;
}

// The first broken rule is reported. The order matters: the range tests divide by fx and scale
// with the width, so sizes, finiteness and positive focal lengths are settled before them.
std::string CheckCalibration(const CameraCalibration& c) {
  if (c.width <= 0 || c.height <= 0) return "image_width and image_height must be positive";
  for (double v : c.matrix)
    if (!std::isfinite(v)) return "camera_matrix holds a number that is not finite";
  // The limits follow the frame's width: at 1280 pixels fx may lie between 51.2 and 38400. The
  // skew in matrix[1] may reach 1 % of fx, and the last row must be 0, 0, 1 with a tiny tolerance
  // on the 1.
  const double fx = c.matrix[0], fy = c.matrix[4], cx = c.matrix[2], cy = c.matrix[5];
  if (!(fx > 0) || !(fy > 0)) return "camera_matrix needs positive focal lengths";
  // Values no camera has: a lens wider than 170° or narrower than 2°, pixels more than twice as
  // tall as wide, a centre outside the picture.
  if (fx < c.width * 0.04 || fx > c.width * 30 || fy / fx < 0.5 || fy / fx > 2 || cx < 0 || cx > c.width ||
      cy < 0 || cy > c.height || std::abs(c.matrix[1]) > 0.01 * fx || c.matrix[3] != 0 || c.matrix[6] != 0 ||
      c.matrix[7] != 0 || std::abs(c.matrix[8] - 1) > 1e-6)
    return "camera_matrix does not describe a camera for " + SizeText(c.width, c.height) + " frames";
  // An empty list passes as a lens without distortion.
  const std::size_t n = c.distortion.size();
  if (n != 0 && n != 4 && n != 5 && n != 8) return "distortion_coefficients must hold 4, 5 or 8 numbers";
  for (double d : c.distortion)
    if (!std::isfinite(d) || std::abs(d) > 100) return "distortion_coefficients hold a value no lens has";
  if (!std::isfinite(c.rmsPixels) || c.rmsPixels < 0) return "rms_reprojection_error must be a number from 0";
  return "";
}

std::optional<CameraCalibration> ScaleCalibration(const CameraCalibration& c, int width, int height) {
  if (width <= 0 || height <= 0 || c.width <= 0 || c.height <= 0) return std::nullopt;
  if (width == c.width && height == c.height) return c;
  const double kept = double(c.width) / c.height, asked = double(width) / height;
  // The shapes are compared by width over height, relative to the calibration's own. From 1280 ×
  // 720, a size of 640 × 360 passes, but 640 × 480 (1.33 against 1.78) does not.
  if (std::abs(kept - asked) > 0.01 * kept) return std::nullopt;
  // The matrix's first row is in horizontal pixels and its second in vertical ones, so each takes
  // its own factor. The distortion works on normalised coordinates and holds at any size.
  // rmsPixels is carried over unscaled.
  CameraCalibration scaled = c;
  const double sx = double(width) / c.width, sy = double(height) / c.height;
  scaled.matrix[0] *= sx;
  scaled.matrix[1] *= sx;
  scaled.matrix[2] *= sx;
  scaled.matrix[4] *= sy;
  scaled.matrix[5] *= sy;
  scaled.width = width;
  scaled.height = height;
  return scaled;
}

std::string EncodeCalibration(const CameraCalibration& c) {
  nlohmann::json j;
  j["camera"] = c.label;
  j["image_width"] = c.width;
  j["image_height"] = c.height;
  j["camera_matrix"] = c.matrix;
  j["distortion_coefficients"] = c.distortion;
  j["rms_reprojection_error"] = c.rmsPixels;
  // Without the replace handler, dump throws on a label that is not UTF-8. Numbers that are not
  // finite would be written as null, which DecodeCalibration refuses; Save checks for them before
  // it encodes.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<CameraCalibration> DecodeCalibration(std::string_view text, std::string& error) {
  // Parsing without exceptions gives a discarded value for broken text.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a calibration (JSON object expected)";
    return std::nullopt;
  }
  // Appends the list under `key` to `out`; false when it is missing, is not a list or holds
  // anything but numbers.
  auto numbers = [&](const char* key, std::vector<double>& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return false;
    for (const auto& v : *it) {
      if (!v.is_number()) return false;
      out.push_back(v.get<double>());
    }
    return true;
  };
  CameraCalibration c;
  auto label = j.find("camera");
  auto width = j.find("image_width"), height = j.find("image_height");
  auto rms = j.find("rms_reprojection_error");
  std::vector<double> matrix;
  // Each branch relies on the ones before it, and only the last one fills in the sizes and the
  // matrix, after every field has the right type. An empty `error` at the end is what marks
  // success.
  if (label == j.end() || !label->is_string()) {
    error = "\"camera\" (the camera's label) is missing";
  } else if (width == j.end() || height == j.end() || !width->is_number_integer() || !height->is_number_integer()) {
    error = "image_width and image_height must be whole numbers";
  } else if (!numbers("camera_matrix", matrix) || matrix.size() != 9) {
    error = "camera_matrix must be 9 numbers (3 x 3, row by row)";
  } else if (!numbers("distortion_coefficients", c.distortion)) {
    error = "distortion_coefficients must be a list of numbers";
  } else if (rms != j.end() && !rms->is_number()) {
    error = "rms_reprojection_error must be a number";
  } else {
    // Sizes beyond int's range are refused as not positive rather than wrapped.
    const auto w = width->get<std::int64_t>(), h = height->get<std::int64_t>();
    c.label = label->get<std::string>();
    // A width of 4294968576 would wrap to 1280 in 32 bits; here it becomes 0, which
    // CheckCalibration refuses.
    c.width = w > 0 && w < (1 << 20) ? int(w) : 0;
    c.height = h > 0 && h < (1 << 20) ? int(h) : 0;
    std::copy(matrix.begin(), matrix.end(), c.matrix.begin());
    // The error is optional in the file and counts as 0 when absent.
    c.rmsPixels = rms != j.end() ? rms->get<double>() : 0;
    error = CheckCalibration(c);
  }
  if (!error.empty()) return std::nullopt;
  return c;
}

std::string CalibrationFilePath(std::string_view label) {
  // The hash runs over the label's raw bytes, before any shortening. Changing it or the naming
  // rules below would leave calibrations already kept under paths that are no longer looked up.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char ch : label) {
    hash ^= ch;
    hash *= 1099511628211ull;
  }
  // Letters and digits only (lower case), runs of anything else as one '-': never a separator, a
  // dot or a name the file system treats specially.
  std::string name;
  // "HD Webcam (046d:0825)" becomes "hd-webcam-046d-0825": the space and bracket share one '-',
  // and the trailing one is removed afterwards.
  for (unsigned char ch : label) {
    if (name.size() >= kMaxNameChars) break;
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) name += char(ch);
    else if (ch >= 'A' && ch <= 'Z') name += char(ch - 'A' + 'a');
    else if (!name.empty() && name.back() != '-') name += '-';
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  // A label without letters or digits, the empty one included, is told apart by its hash alone.
  if (name.empty()) name = "camera";
  // 16 hex digits, padded with zeros, and the terminator.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kFolder) + "/" + name + "-" + hex + ".json";
}

CalibrationStore::CalibrationStore(std::string dataFolder) : files_(std::move(dataFolder)) {}

// An empty result has two meanings: with no warning there is no file, and with one there is a file
// that cannot be used.
std::optional<CameraCalibration> CalibrationStore::Kept(std::string_view label, std::string& warning) const {
  warning.clear();
  const std::string path = CalibrationFilePath(label);
  if (!files_.FileExists(path)) return std::nullopt;
  auto passOver = [&](const std::string& why) {
    warning = "Camera \"" + AsStored(label) + "\": the calibration kept in " + files_.FullPath(path) +
              " is not used (" + why + ")";
    return std::nullopt;
  };
  auto text = files_.ReadText(path);
  if (!text) return passOver(text.error);
  std::string error;
  auto kept = DecodeCalibration(*text.value, error);
  if (!kept) return passOver(error);
  if (kept->label != AsStored(label)) return passOver("it is the calibration of camera \"" + kept->label + "\"");
  // The caller's own bytes are put back, since the stored label may hold replacement characters.
  kept->label = std::string(label);
  return kept;
}

CameraLens CalibrationStore::LensFor(std::string_view label, int width, int height) const {
  CameraLens lens;
  // The default lens is set first, so each early return below hands back a usable one.
  lens.calibration = DefaultCalibration(width, height);
  lens.calibration.label = std::string(label);
  std::string warning;
  auto kept = Kept(label, warning);
  std::optional<CameraCalibration> scaled;
  if (kept) {
    scaled = ScaleCalibration(*kept, width, height);
    if (!scaled)
      warning = "Camera \"" + AsStored(label) + "\": the calibration kept in " +
                files_.FullPath(CalibrationFilePath(label)) + " is not used (it is for " +
                SizeText(kept->width, kept->height) + " frames and these are " + SizeText(width, height) +
                ", another shape)";
  }
  // Reached with a warning from Kept or from the failed scaling above; both end with the default
  // lens and `calibrated` false.
  if (!warning.empty()) {
    lens.warning = warning + "; the default lens for " + SizeText(width, height) +
                   " frames is used instead: calibrate the camera again";
    engine::Log::Warning(lens.warning);
    return lens;
  }
  if (!scaled) return lens;
  if (kept->width != width || kept->height != height)
    lens.note = "Camera \"" + AsStored(label) + "\": the calibration for " + SizeText(kept->width, kept->height) +
                " frames is scaled to " + SizeText(width, height);
  lens.calibration = *scaled;
  lens.calibrated = true;
  return lens;
}

// A calibration that fails the check is refused before anything is written, so the one kept
// earlier stays in use.
engine::FileStatus CalibrationStore::Save(const CameraCalibration& calibration) {
  if (const std::string error = CheckCalibration(calibration); !error.empty())
    return engine::FileStatus{false, "The calibration of camera \"" + AsStored(calibration.label) +
                                         "\" is not kept: " + error};
  // The folder has to exist before the file is written; a failure to make it is returned as it is.
  if (auto made = files_.CreateDirectory(kFolder); !made) return made;
  return files_.WriteText(CalibrationFilePath(calibration.label), EncodeCalibration(calibration));
}

}  // namespace tracker
