#pragma once
// The camera's projection for pose solving: a pinhole matrix and lens distortion.
//
// Without a calibration file the camera is taken as an ideal pinhole whose horizontal field of
// view is kDefaultFieldOfViewDeg (a typical webcam; the renderer's test videos assume it), or has
// the default lens for its frames' shape (default_lens.h: a camera known by name whose
// calibration is not kept yet), centred, with square pixels and no distortion. A calibration file (written by `cubestory calibrate`) is an OpenCV FileStorage
// YAML with "image_width", "image_height", "camera_matrix" and "distortion_coefficients"; it is
// rescaled when frames arrive at another size of the same aspect.
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "frontend/tracker/calibration_store.h"

namespace tracker {

inline constexpr double kDefaultFieldOfViewDeg = 60;

struct CameraIntrinsics {
  cv::Size imageSize;
  cv::Matx33d matrix = cv::Matx33d::eye();
  cv::Mat distortion = cv::Mat::zeros(1, 5, CV_64F);
  // Above 0 for intrinsics made from a field of view: the same horizontal angle at whatever size
  // the frames come in, with square pixels (a 4:3 camera is not a stretched 16:9 one).
  double horizontalFieldOfViewDeg = 0;
  // The default lens for the frames' shape, laid out afresh at each size.
  bool defaultLens = false;
  // A calibration kept for a camera (calibration_store.h): frames of another shape get the
  // default lens, with a warning, instead of no poses (there is no file the user named to fix).
  bool defaultLensForOtherShapes = false;

  static CameraIntrinsics FromFieldOfView(cv::Size size, double horizontalDeg = kDefaultFieldOfViewDeg);
  static CameraIntrinsics DefaultLens(cv::Size size);
  // A kept calibration (defaultLensForOtherShapes set), and this one to keep for `label`.
  static CameraIntrinsics FromCalibration(const CameraCalibration& calibration);
  CameraCalibration ToCalibration(std::string label, double rmsPixels) const;
  // Empty with `error` (naming the file and what is wrong) when the file cannot be used.
  static std::optional<CameraIntrinsics> Load(const std::string& path, std::string& error);
  bool Save(const std::string& path, double rmsError, std::string& error) const;

  // The same camera delivering frames of `size`. A calibration is scaled on each axis (meant for
  // frames of the calibrated aspect); a field of view is laid out afresh for the new size.
  CameraIntrinsics ScaledTo(cv::Size size) const;
  // Whether this calibration can serve frames of `size`: the same size, or the same shape
  // (scaled; `note` says so). Another shape is a crop or a stretch the file cannot tell apart, so
  // it is refused with the reason in `note`. A field of view fits any size.
  bool Fits(cv::Size size, std::string& note) const;
};

}  // namespace tracker
