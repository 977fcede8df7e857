/*
 * Builds the OpenCV camera model from a field of view, a default lens, a stored calibration or a
 * YAML file, and adapts it to the frames that arrive. Where a lens came from is kept in
 * horizontalFieldOfViewDeg, defaultLens and defaultLensForOtherShapes, and these decide whether
 * another frame size means rebuilding the lens or scaling it. Fits and ScaledTo read them in the
 * same order and must stay in step. Ask Fits first: it refuses a shape the numbers cannot follow,
 * whereas ScaledTo reports nothing.
 */
#include "frontend/tracker/camera_intrinsics.h"

#include <cmath>
#include <filesystem>

namespace tracker {

CameraIntrinsics CameraIntrinsics::FromFieldOfView(cv::Size size, double horizontalDeg) {
  CameraIntrinsics c;
  c.imageSize = size;
  // Half the width over the tangent of half the angle; dividing by 360 both halves the angle and
  // converts it to radians. A width of 1280 at 90° gives 640 / tan 45° = 640. The same value
  // serves both axes, which means square pixels.
  double f = size.width / 2.0 / std::tan(horizontalDeg * CV_PI / 360.0);
  c.matrix = cv::Matx33d(f, 0, size.width / 2.0, 0, f, size.height / 2.0, 0, 0, 1);
  c.horizontalFieldOfViewDeg = horizontalDeg;
  return c;
}

CameraIntrinsics CameraIntrinsics::DefaultLens(cv::Size size) {
  CameraIntrinsics c = FromCalibration(DefaultCalibration(size.width, size.height));
  c.defaultLens = true;
  // FromCalibration has just set this flag, which is meant for a real calibration; defaultLens
  // alone covers every shape.
  c.defaultLensForOtherShapes = false;
  return c;
}

CameraIntrinsics CameraIntrinsics::FromCalibration(const CameraCalibration& calibration) {
  CameraIntrinsics c;
  c.imageSize = {calibration.width, calibration.height};
  c.matrix = cv::Matx33d(calibration.matrix.data());
  // The coefficients are copied, so the matrix does not point into the caller's vector, and the
  // column made from a vector is turned into one row.
  if (!calibration.distortion.empty())
    c.distortion = cv::Mat(calibration.distortion, true).reshape(1, 1);
  c.defaultLensForOtherShapes = true;
  return c;
}

CameraCalibration CameraIntrinsics::ToCalibration(std::string label, double rmsPixels) const {
  CameraCalibration c;
  c.label = std::move(label);
  c.width = imageSize.width;
  c.height = imageSize.height;
  // Row by row, as CameraCalibration stores it: i = 5 reads row 1, column 2, the centre's y.
  for (int i = 0; i < 9; ++i) c.matrix[i] = matrix(i / 3, i % 3);
  cv::Mat d;
  // The iterators below read doubles, so the values are converted first.
  distortion.convertTo(d, CV_64F);
  c.distortion.assign(d.begin<double>(), d.end<double>());
  c.rmsPixels = rmsPixels;
  return c;
}

std::optional<CameraIntrinsics> CameraIntrinsics::Load(const std::string& path, std::string& error) {
  if (!std::filesystem::is_regular_file(path)) {
    error = path + ": no such calibration file";
    return std::nullopt;
  }
  // OpenCV throws on text it cannot parse or a matrix it cannot read; the handler below turns that
  // into an error text.
  try {
    cv::FileStorage fs(path, cv::FileStorage::READ | cv::FileStorage::FORMAT_YAML);
    if (!fs.isOpened()) {
      error = path + ": not a calibration file (YAML expected)";
      return std::nullopt;
    }
    CameraIntrinsics c;
    // A key missing from the file leaves its number at 0 or its matrix empty, and the checks below
    // then refuse the sizes and the camera matrix.
    int width = 0, height = 0;
    fs["image_width"] >> width;
    fs["image_height"] >> height;
    cv::Mat m, d;
    fs["camera_matrix"] >> m;
    fs["distortion_coefficients"] >> d;
    if (width <= 0 || height <= 0) {
      error = path + ": image_width and image_height must be positive";
      return std::nullopt;
    }
    if (m.rows != 3 || m.cols != 3) {
      error = path + ": camera_matrix must be a 3x3 matrix";
      return std::nullopt;
    }
    m.convertTo(m, CV_64F);
    c.imageSize = {width, height};
    c.matrix = cv::Matx33d(m);
    // Written as "not greater than 0" so that NaN fails too. An infinite focal length is caught by
    // the range test below.
    if (!(c.matrix(0, 0) > 0) || !(c.matrix(1, 1) > 0) || !std::isfinite(c.matrix(0, 2)) ||
        !std::isfinite(c.matrix(1, 2))) {
      error = path + ": camera_matrix needs positive, finite focal lengths";
      return std::nullopt;
    }
    // Values no camera has: a lens wider than 170° or narrower than 2°, pixels more than twice as
    // tall as wide, a centre outside the picture.
    const double fx = c.matrix(0, 0), fy = c.matrix(1, 1), cx = c.matrix(0, 2), cy = c.matrix(1, 2);
    if (fx < width * 0.04 || fx > width * 30 || fy / fx < 0.5 || fy / fx > 2 || cx < 0 || cx > width ||
        cy < 0 || cy > height || std::abs(c.matrix(0, 1)) > 0.01 * fx || c.matrix(1, 0) != 0 ||
        c.matrix(2, 0) != 0 || c.matrix(2, 1) != 0 || std::abs(c.matrix(2, 2) - 1) > 1e-6) {
      error = path + ": camera_matrix does not describe a camera for " + std::to_string(width) + "x" +
              std::to_string(height) + " frames (focal lengths " + std::to_string(fx) + ", " +
              std::to_string(fy) + ", centre " + std::to_string(cx) + ", " + std::to_string(cy) +
              "); calibrate again";
      return std::nullopt;
    }
    // A file without coefficients is accepted, and c.distortion keeps its initial value.
    if (!d.empty()) {
      if (d.total() != 4 && d.total() != 5 && d.total() != 8) {
        error = path + ": distortion_coefficients must hold 4, 5 or 8 numbers";
        return std::nullopt;
      }
      d.convertTo(c.distortion, CV_64F);
      // One row, whether the file held a row or a column, so that at(0, i) reaches each
      // coefficient.
      c.distortion = c.distortion.reshape(1, 1);
      for (int i = 0; i < c.distortion.cols; ++i)
        if (!std::isfinite(c.distortion.at<double>(0, i)) || std::abs(c.distortion.at<double>(0, i)) > 100) {
          error = path + ": distortion_coefficients hold a value no lens has (" +
                  std::to_string(c.distortion.at<double>(0, i)) + "); calibrate again";
          return std::nullopt;
        }
    }
    return c;
  } catch (const cv::Exception& e) {
    error = path + ": not a calibration file (" + e.msg + ")";
    return std::nullopt;
  }
}

// Writes the keys Load reads. The reprojection error is extra information in the file: Load does
// not read it.
bool CameraIntrinsics::Save(const std::string& path, double rmsError, std::string& error) const {
  try {
    cv::FileStorage fs(path, cv::FileStorage::WRITE | cv::FileStorage::FORMAT_YAML);
    if (!fs.isOpened()) {
      error = path + ": cannot be written";
      return false;
    }
    fs << "image_width" << imageSize.width << "image_height" << imageSize.height;
    fs << "camera_matrix" << cv::Mat(matrix) << "distortion_coefficients" << distortion;
    fs << "rms_reprojection_error" << rmsError;
    // Closes the file inside the try block, before success is reported.
    fs.release();
    return true;
  } catch (const cv::Exception& e) {
    error = path + ": cannot be written (" + e.msg + ")";
    return false;
  }
}

namespace {

// The tolerance is 1 % of a's ratio, as in ScaleCalibration: 1280 × 720 and 1366 × 768 (1.7778 and
// 1.7786) count as the same shape. Both heights must be non-zero.
bool SameShape(cv::Size a, cv::Size b) {
  const double x = double(a.width) / a.height, y = double(b.width) / b.height;
  return std::abs(x - y) <= 0.01 * x;
}

}  // namespace

// The note can be filled when the answer is true as well: it then tells of a scaled calibration or
// of the default lens taking over.
bool CameraIntrinsics::Fits(cv::Size size, std::string& note) const {
  note.clear();
  // The first two kinds of lens are rebuilt by ScaledTo for any size, so there is nothing to
  // report.
  if (horizontalFieldOfViewDeg > 0 || defaultLens || size == imageSize) return true;
  auto text = [](cv::Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); };
  // Must come before the general shape test, which would refuse these frames although ScaledTo has
  // a default lens for them.
  if (!SameShape(imageSize, size) && defaultLensForOtherShapes) {
    note = "the camera's kept calibration is for " + text(imageSize) + " frames and these are " + text(size) +
           " (another shape); the default lens for " + text(size) + " frames is used instead: calibrate the camera at " +
           text(size);
    return true;
  }
  if (!SameShape(imageSize, size)) {
    note = "the calibration is for " + text(imageSize) + " frames and these are " + text(size) +
           " (another shape: cropped or stretched); calibrate the camera at " + text(size);
    return false;
  }
  note = "the calibration for " + text(imageSize) + " frames is scaled to " + text(size);
  return true;
}

CameraIntrinsics CameraIntrinsics::ScaledTo(cv::Size size) const {
  // With no size of its own the lens has nothing to scale from and is returned as it is.
  if (size == imageSize || imageSize.width <= 0 || imageSize.height <= 0) return *this;
  if (horizontalFieldOfViewDeg > 0 && size.width > 0 && size.height > 0)
    return FromFieldOfView(size, horizontalFieldOfViewDeg);
  // A default lens is chosen anew for each size. A kept calibration gives way to it only for
  // another shape and is scaled below for its own.
  if ((defaultLens || (defaultLensForOtherShapes && !SameShape(imageSize, size))) && size.width > 0 && size.height > 0)
    return DefaultLens(size);
  // From 1280 × 720 to 1920 × 1080 both factors are 1.5: a focal length of 1000 becomes 1500 and a
  // centre x of 640 becomes 960. The distortion is independent of the pixel size and stays.
  CameraIntrinsics c = *this;
  double sx = double(size.width) / imageSize.width, sy = double(size.height) / imageSize.height;
  c.matrix(0, 0) *= sx;
  c.matrix(0, 2) *= sx;
  c.matrix(1, 1) *= sy;
  c.matrix(1, 2) *= sy;
  c.imageSize = size;
  return c;
}

}  // namespace tracker
