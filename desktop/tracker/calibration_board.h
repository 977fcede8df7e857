#pragma once
// Camera calibration from views of a printed board of the cube's own marker family: a 5 × 7 grid
// of markers (ids from kBoardFirstId, so they never pass for a face of the cube), 30 mm each,
// 6 mm apart, which fits A4. A few seconds of varied views give the focal lengths, the image
// centre and the lens distortion that the tracker reads from its calibration file.
#include <optional>
#include <string>
#include <vector>

#include <opencv2/aruco.hpp>
#include <opencv2/core.hpp>

#include "desktop/tracker/camera_intrinsics.h"

namespace tracker {

inline constexpr int kBoardColumns = 5;
inline constexpr int kBoardRows = 7;
inline constexpr int kBoardFirstId = 10;
inline constexpr double kBoardMarkerMetres = 0.030;
inline constexpr double kBoardGapMetres = 0.006;

const cv::Ptr<cv::aruco::GridBoard>& CalibrationBoard();
// The board alone (no margin) at `dpi`: pixel (0, 0) is the board's origin, x right, y down.
cv::Mat BoardImage(double dpi);
// The board centred on an A4 page at 300 dpi, for printing.
cv::Mat BoardPage();

// The printed board (with a white margin of one gap) as `camera` sees it from a pose, on a gray
// background: views with a known truth for tests.
cv::Mat RenderBoardView(const CameraIntrinsics& camera, const cv::Vec3d& rvec, const cv::Vec3d& tvec);

class BoardCalibrator {
 public:
  // A view counts when at least this many of the board's markers are seen in it.
  static constexpr int kMinMarkersPerView = 8;

  // True when the view was kept.
  bool AddView(const cv::Mat& gray);
  int views() const { return int(counts_.size()); }
  // Empty with `error` when there are fewer than three views or the solution fails.
  std::optional<CameraIntrinsics> Calibrate(cv::Size imageSize, double& rmsPixels,
                                            std::string& error) const;

 private:
  std::vector<std::vector<cv::Point2f>> corners_;
  std::vector<int> ids_;
  std::vector<int> counts_;
};

}  // namespace tracker
