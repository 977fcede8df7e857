/*
 * Draws a printable marker board, simulates camera views of it and solves for a camera from a set
 * of views. One shared GridBoard supplies both the drawing and the known geometry for the
 * solution, so the two use the same layout. BoardCalibrator collects detections through AddView,
 * which may reject a view, and Calibrate then solves over what was kept without changing it.
 */
#include "desktop/tracker/calibration_board.h"

#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "desktop/tracker/cube_model.h"
#include "desktop/tracker/marker_detector.h"

namespace tracker {

const cv::Ptr<cv::aruco::GridBoard>& CalibrationBoard() {
  static const cv::Ptr<cv::aruco::GridBoard> board = cv::aruco::GridBoard::create(
      kBoardColumns, kBoardRows, float(kBoardMarkerMetres), float(kBoardGapMetres),
      cv::aruco::getPredefinedDictionary(kMarkerDictionary), kBoardFirstId);
  return board;
}

cv::Mat BoardImage(double dpi) {
  const double pixelsPerMetre = dpi / 0.0254;
  // Gaps lie only between markers, so n markers have n - 1 of them: 5 × 30 + 4 × 6 = 174 mm wide
  // and 7 × 30 + 6 × 6 = 246 mm high. At 300 dpi that is 2055 × 2906 pixels.
  double width = kBoardColumns * kBoardMarkerMetres + (kBoardColumns - 1) * kBoardGapMetres;
  double height = kBoardRows * kBoardMarkerMetres + (kBoardRows - 1) * kBoardGapMetres;
  cv::Mat image;
  CalibrationBoard()->draw(cv::Size(int(std::lround(width * pixelsPerMetre)),
                                    int(std::lround(height * pixelsPerMetre))),
                           image, 0, 1);
  return image;
}

cv::Mat BoardPage() {
  // The Mat constructor takes rows before columns, so the page is 2480 wide and 3508 high. The
  // board then starts 212 pixels from the left and 301 from the top.
  cv::Mat page(3508, 2480, CV_8UC1, cv::Scalar(255));
  cv::Mat board = BoardImage(300);
  board.copyTo(page(cv::Rect((page.cols - board.cols) / 2, (page.rows - board.rows) / 2,
                             board.cols, board.rows)));
  return page;
}

cv::Mat RenderBoardView(const CameraIntrinsics& camera, const cv::Vec3d& rvec, const cv::Vec3d& tvec) {
  // The printed board on its sheet: a white margin of one marker gap around the markers.
  const double dpi = 150, m = kBoardGapMetres;
  const int pad = int(std::lround(m * dpi / 0.0254));
  cv::Mat board;
  cv::copyMakeBorder(BoardImage(dpi), board, pad, pad, pad, pad, cv::BORDER_CONSTANT, cv::Scalar(255));
  double w = kBoardColumns * kBoardMarkerMetres + (kBoardColumns - 1) * kBoardGapMetres;
  double h = kBoardRows * kBoardMarkerMetres + (kBoardRows - 1) * kBoardGapMetres;
  // Board coordinates start at the markers' top-left corner, x right, y down.
  std::vector<cv::Point3d> corners = {{-m, -m, 0}, {w + m, -m, 0}, {w + m, h + m, 0}, {-m, h + m, 0}};
  std::vector<cv::Point2d> projected;
  cv::projectPoints(corners, rvec, tvec, camera.matrix, camera.distortion, projected);
  float bw = float(board.cols), bh = float(board.rows);
  // Same corner order as `corners`, because each pair fixes one point of the homography. The lens
  // model is applied to these four points, and the homography places everything between them.
  std::vector<cv::Point2f> from = {{0, 0}, {bw, 0}, {bw, bh}, {0, bh}};
  std::vector<cv::Point2f> to(projected.begin(), projected.end());
  cv::Mat frame;
  cv::warpPerspective(board, frame, cv::getPerspectiveTransform(from, to), camera.imageSize,
                      cv::INTER_AREA, cv::BORDER_CONSTANT, cv::Scalar(150));
  return frame;
}

bool BoardCalibrator::AddView(const cv::Mat& gray) {
  // The thorough detection: calibration is not pressed for time, and the fast mode's image
  // scaling misses markers of a board that fills much of the view.
  static const MarkerDetector detector(false);
  std::vector<DetectedMarker> found = detector.Detect(gray);
  int count = 0;
  std::vector<std::vector<cv::Point2f>> corners;
  std::vector<int> ids;
  for (const auto& m : found) {
    // Keeps ids 10 to 44, the board's 35 markers; any other marker in view has no place in the
    // board's geometry.
    if (m.id < kBoardFirstId || m.id >= kBoardFirstId + kBoardColumns * kBoardRows) continue;
    corners.emplace_back(m.corners.begin(), m.corners.end());
    ids.push_back(m.id);
    ++count;
  }
  // Refused before the members are touched, so corners_ and ids_ keep equal lengths and counts_
  // adds up to that length.
  if (count < kMinMarkersPerView) return false;
  // Views are stored end to end: counts of 35 and 20 mean that entries 0 to 34 belong to the first
  // view and 35 to 54 to the second.
  corners_.insert(corners_.end(), corners.begin(), corners.end());
  ids_.insert(ids_.end(), ids.begin(), ids.end());
  counts_.push_back(count);
  return true;
}

std::optional<CameraIntrinsics> BoardCalibrator::Calibrate(cv::Size imageSize, double& rmsPixels,
                                                           std::string& error) const {
  if (views() < 3) {
    error = "only " + std::to_string(views()) + " views showed the board (at least 3 needed; " +
            "hold it still and turn it a little between views)";
    return std::nullopt;
  }
  CameraIntrinsics result;
  result.imageSize = imageSize;
  cv::Mat matrix, distortion;
  try {
    rmsPixels = cv::aruco::calibrateCameraAruco(corners_, ids_, counts_, CalibrationBoard(),
                                                imageSize, matrix, distortion);
  } catch (const cv::Exception& e) {
    error = "the views do not solve for a camera (" + e.msg + ")";
    return std::nullopt;
  }
  // The solver may return without throwing and still have no usable answer. rmsPixels has been
  // overwritten by then, so callers should read it only on success.
  if (!std::isfinite(rmsPixels)) {
    error = "the views do not solve for a camera";
    return std::nullopt;
  }
  result.matrix = cv::Matx33d(matrix);
  distortion.convertTo(result.distortion, CV_64F);
  result.distortion = result.distortion.reshape(1, 1);
  return result;
}

}  // namespace tracker
