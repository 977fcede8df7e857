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

#include "frontend/tracker/camera_intrinsics.h"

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

// One frame's view of the board: the markers found, and where and how turned the board is (from
// a rough lens, good enough to tell views apart).
struct BoardView {
  std::vector<std::vector<cv::Point2f>> corners;
  std::vector<int> ids;
  cv::Point2d centre;  // of the markers found, as a share of the frame's width and height
  double scale = 0;    // the markers' extent as a share of the frame's diagonal
  double tiltX = 0, tiltY = 0;  // degrees: the board turned about the camera's x (up/down) and y (left/right)
  int frame = 0;       // index in the video
};

// What a calibration came to, and how far to trust it.
struct CalibrationReport {
  double rmsPixels = 0;
  double focalStdPixels = 0;  // one standard deviation of the focal length (the larger of x and y)
  double centreStdPixels = 0;
  double maxTiltX = 0, maxTiltY = 0;  // the largest tilts among the views used, degrees
  double coverage = 0;                // share of the frame the views' markers spread over
  std::vector<std::string> warnings;  // the fit is usable but weakly constrained
};

class BoardCalibrator {
 public:
  // A view counts when at least this many of the board's markers are seen in it.
  static constexpr int kMinMarkersPerView = 8;
  // Views tilted less than this about both axes leave the focal length unconstrained.
  static constexpr double kMinTiltDeg = 10;
  // A focal length less certain than this share is refused.
  static constexpr double kMaxFocalUncertainty = 0.02;

  // The board in `gray`, or empty when fewer than kMinMarkersPerView of its markers are seen.
  static std::optional<BoardView> ReadView(const cv::Mat& gray, int frame = 0);
  // Up to `count` of `views` spread over the board's places and tilts (and so over the video):
  // the view with most markers first, then each time the view least like those taken.
  static std::vector<BoardView> SpreadViews(const std::vector<BoardView>& views, int count);
  // How different two views are: 1 is about a quarter of the frame apart, a fifth of its size
  // or 15° of tilt.
  static double Distance(const BoardView& a, const BoardView& b);

  // True when the view was kept.
  bool AddView(const cv::Mat& gray);
  void AddView(BoardView view) { views_.push_back(std::move(view)); }
  int views() const { return int(views_.size()); }
  const std::vector<BoardView>& viewList() const { return views_; }
  // Empty with `error` when there are fewer than three views, when every view faces the camera
  // (nothing fixes the focal length), when the focal length comes out less certain than
  // kMaxFocalUncertainty, or the solution fails.
  std::optional<CameraIntrinsics> Calibrate(cv::Size imageSize, CalibrationReport& report,
                                            std::string& error) const;
  std::optional<CameraIntrinsics> Calibrate(cv::Size imageSize, double& rmsPixels, std::string& error) const;

 private:
  std::vector<BoardView> views_;
};

}  // namespace tracker
