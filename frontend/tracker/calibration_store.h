#pragma once
// Each camera's calibration kept in the data folder, so a camera calibrated once is solved with
// its own lens from then on; a camera never calibrated gets the default lens for its frames'
// shape (default_lens.h). Desktop cameras are known by their device's name, a browser's by the
// label it gives the camera. The web page's data folder lives in the browser's IndexedDB, so the
// same file serves there.
//
// One file per camera: "camera-calibrations/<name>-<hash>.json" under the data folder. The label
// is outside input (any bytes, any length, slashes and dots included), so it never forms the path:
// the name is the label's letters and digits, shortened, and the hash (64-bit FNV-1a of the whole
// label) keeps labels that share those apart. The file holds the label itself too, so two labels
// that ever shared a hash are told apart when read.
//
// A kept file that cannot be read, does not parse, holds values no camera has, belongs to another
// label or is for frames of another shape is passed over with a warning (the default lens is used)
// and left as it is, for the next calibration to replace. One for another size of the same shape
// is scaled to the frames. No OpenCV here: the web page's module, which has none, reads and
// writes these files; the tracker turns them into its intrinsics.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/persistent_files.h"

namespace tracker {

struct CameraCalibration {
  std::string label;
  int width = 0, height = 0;          // the frames it was made from
  std::array<double, 9> matrix{};     // the 3 × 3 camera matrix, row by row
  std::vector<double> distortion;     // none, or 4, 5 or 8 coefficients in OpenCV's order
  double rmsPixels = 0;               // the reprojection error of the fit; 0 for a default lens
};

// The default lens for frames of `width` × `height` as a calibration (no distortion).
CameraCalibration DefaultCalibration(int width, int height);

// Why `calibration`'s numbers cannot be a camera's (the same rules as the calibration file the
// desktop reads); empty when they can.
std::string CheckCalibration(const CameraCalibration& calibration);

// The same camera delivering frames of `width` × `height`: itself at its own size, scaled on
// each axis at another size of the same shape (within 1 %), empty for another shape (a crop or a
// stretch that the numbers cannot follow).
std::optional<CameraCalibration> ScaleCalibration(const CameraCalibration& calibration, int width, int height);

// The file's text, and back; empty with `error` (what is wrong) for a text that is not one.
std::string EncodeCalibration(const CameraCalibration& calibration);
std::optional<CameraCalibration> DecodeCalibration(std::string_view text, std::string& error);

// The file of `label`'s calibration, relative to the data folder.
std::string CalibrationFilePath(std::string_view label);

// What a camera's frames are solved with.
struct CameraLens {
  CameraCalibration calibration;  // at the frames' size
  bool calibrated = false;        // false: the default lens
  std::string note;               // a kept calibration scaled from another size, or empty
  std::string warning;            // a kept calibration passed over, and why, or empty
};

class CalibrationStore {
 public:
  explicit CalibrationStore(std::string dataFolder);

  // `label`'s kept calibration at `width` × `height` when there is one that serves, else the
  // default lens; a warning (also logged) when a kept one is passed over.
  CameraLens LensFor(std::string_view label, int width, int height) const;
  // `label`'s kept calibration at the size it was made, for a tracker that learns the frames'
  // size later; empty when none is kept, or with `warning` (for the caller to log) when the kept
  // one cannot be used at all.
  std::optional<CameraCalibration> Kept(std::string_view label, std::string& warning) const;
  // Keeps `calibration` for its label, replacing what was kept; checked first. The write is
  // atomic and durable: a crash leaves the old file or the new one.
  engine::FileStatus Save(const CameraCalibration& calibration);

  const std::string& root() const { return files_.root(); }

 private:
  engine::PersistentFiles files_;
};

}  // namespace tracker
