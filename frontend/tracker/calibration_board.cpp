/*
 * Draws the marker grid for print and for synthetic views, finds it in camera pictures and solves
 * those views for a camera. The drawing functions, the detection and the solver all take the
 * grid's geometry from CalibrationBoard and the header's constants, so printed sheets and object
 * points agree. Pictures enter through AddView, which has ReadView turn each into a BoardView; a
 * caller may instead collect views itself, thin them with SpreadViews and add the result.
 * Calibrate then works on the collected views, leaves them unchanged and can be called again after
 * more are added.
 */
#include "frontend/tracker/calibration_board.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "frontend/tracker/cube_model.h"
#include "frontend/tracker/marker_detector.h"

namespace tracker {

// The board is built at the first call and shared from then on.
const cv::Ptr<cv::aruco::GridBoard>& CalibrationBoard() {
  static const cv::Ptr<cv::aruco::GridBoard> board = cv::aruco::GridBoard::create(
      kBoardColumns, kBoardRows, float(kBoardMarkerMetres), float(kBoardGapMetres),
      cv::aruco::getPredefinedDictionary(kMarkerDictionary), kBoardFirstId);
  return board;
}

cv::Mat BoardImage(double dpi) {
  const double pixelsPerMetre = dpi / 0.0254;
  // A row of n markers has n - 1 gaps: 5 × 30 mm + 4 × 6 mm = 174 mm wide, and 7 × 30 mm + 6 × 6
  // mm = 246 mm high.
  double width = kBoardColumns * kBoardMarkerMetres + (kBoardColumns - 1) * kBoardGapMetres;
  double height = kBoardRows * kBoardMarkerMetres + (kBoardRows - 1) * kBoardGapMetres;
  cv::Mat image;
  CalibrationBoard()->draw(cv::Size(int(std::lround(width * pixelsPerMetre)),
                                    int(std::lround(height * pixelsPerMetre))),
                           image, 0, 1);
  return image;
}

cv::Mat BoardPage() {
  cv::Mat page(3508, 2480, CV_8UC1, cv::Scalar(255));
  cv::Mat board = BoardImage(300);
  // The copy writes into the page's own pixels through the rectangle, so the board must fit inside
  // it. At 300 dpi it is 2055 × 2906 in 2480 × 3508, which leaves 212 pixels at the left and 301
  // at the top.
  board.copyTo(page(cv::Rect((page.cols - board.cols) / 2, (page.rows - board.rows) / 2,
                             board.cols, board.rows)));
  return page;
}

cv::Mat RenderBoardView(const CameraIntrinsics& camera, const cv::Vec3d& rvec, const cv::Vec3d& tvec) {
  // The printed board on its sheet: a white margin of one marker gap around the markers.
  const double dpi = 150, m = kBoardGapMetres;
  // The margin in pixels must match m in metres, because the picture's corners are paired with the
  // corners at -m and w + m below: 6 mm at 150 dpi is 35 pixels.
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
  // Same order as `corners`: top-left, top-right, bottom-right, bottom-left. The lens distortion
  // enters through the four projected corners, and the homography carries everything between them.
  std::vector<cv::Point2f> from = {{0, 0}, {bw, 0}, {bw, bh}, {0, bh}};
  std::vector<cv::Point2f> to(projected.begin(), projected.end());
  cv::Mat frame;
  cv::warpPerspective(board, frame, cv::getPerspectiveTransform(from, to), camera.imageSize,
                      cv::INTER_AREA, cv::BORDER_CONSTANT, cv::Scalar(150));
  return frame;
}

std::optional<BoardView> BoardCalibrator::ReadView(const cv::Mat& gray, int frame) {
  // The thorough detection: calibration is not pressed for time, and a fast mode's image scaling
  // misses markers of a board that fills much of the view.
  static const MarkerDetector detector(false);
  BoardView view;
  view.frame = frame;
  std::vector<cv::Point3f> object;
  std::vector<cv::Point2f> image;
  const auto& board = CalibrationBoard();
  for (const auto& m : detector.Detect(gray)) {
    // Markers outside the board's ids, 10 to 44, are ignored, such as those of a cube in the same
    // picture. The index also picks the marker's corners in objPoints, so this check bounds that
    // access.
    int index = m.id - kBoardFirstId;
    if (index < 0 || index >= kBoardColumns * kBoardRows) continue;
    view.corners.emplace_back(m.corners.begin(), m.corners.end());
    view.ids.push_back(m.id);
    for (size_t k = 0; k < 4; ++k) {
      // `object` and `image` stay paired entry by entry, as solvePnP needs.
      object.push_back(board->objPoints[size_t(index)][k]);
      image.push_back(m.corners[k]);
    }
  }
  if (int(view.ids.size()) < kMinMarkersPerView) return std::nullopt;
  cv::Rect2f box = cv::boundingRect(image);
  view.centre = {(box.x + box.width / 2) / gray.cols, (box.y + box.height / 2) / gray.rows};
  view.scale = std::hypot(box.width, box.height) / std::hypot(gray.cols, gray.rows);
  // The tilt through a typical lens: the views are told apart, not measured.
  CameraIntrinsics guess = CameraIntrinsics::FromFieldOfView(gray.size());
  cv::Vec3d rvec, tvec;
  // When no pose is found the view is still kept, with both tilts left at 0.
  if (cv::solvePnP(object, image, guess.matrix, guess.distortion, rvec, tvec)) {
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    cv::Vec3d normal(r(0, 2), r(1, 2), r(2, 2));  // the board's z in the camera frame
    // The normal is made to point at the camera, so tilts have comparable signs from view to view.
    // A normal with x = 0.5 then gives a tiltY of 30°.
    if (normal[2] > 0) normal = -normal;
    view.tiltY = std::asin(std::clamp(normal[0], -1.0, 1.0)) * 180 / CV_PI;
    view.tiltX = std::asin(std::clamp(normal[1], -1.0, 1.0)) * 180 / CV_PI;
  }
  return view;
}

double BoardCalibrator::Distance(const BoardView& a, const BoardView& b) {
  // Each difference is divided by the amount that counts as 1, which lets places, sizes and angles
  // add up. A quarter of the frame sideways plus 15° of tilt gives √2, about 1.41.
  double dx = (a.centre.x - b.centre.x) / 0.25, dy = (a.centre.y - b.centre.y) / 0.25;
  double ds = (a.scale - b.scale) / 0.2;
  double tx = (a.tiltX - b.tiltX) / 15, ty = (a.tiltY - b.tiltY) / 15;
  return std::sqrt(dx * dx + dy * dy + ds * ds + tx * tx + ty * ty);
}

// Farthest-point selection: nearest[i] holds view i's distance to the closest view picked so far,
// and the view with the largest such distance comes next. Only the newest pick has to be compared
// in each round, since the minimum already covers the earlier ones.
std::vector<BoardView> BoardCalibrator::SpreadViews(const std::vector<BoardView>& views, int count) {
  std::vector<BoardView> picked;
  if (views.empty() || count <= 0) return picked;
  std::vector<double> nearest(views.size(), INFINITY);
  size_t first = 0;
  for (size_t i = 1; i < views.size(); ++i)
    if (views[i].ids.size() > views[first].ids.size()) first = i;
  size_t next = first;
  while (int(picked.size()) < count) {
    picked.push_back(views[next]);
    // A negative distance marks a view as taken. Once all are taken `farthest` stays at -1, and
    // the check below ends the loop even if `count` is larger.
    nearest[next] = -1;
    double farthest = -1;
    for (size_t i = 0; i < views.size(); ++i) {
      if (nearest[i] < 0) continue;
      nearest[i] = std::min(nearest[i], Distance(views[i], views[next]));
      if (nearest[i] > farthest) farthest = nearest[i], next = i;
    }
    // Views the same as one taken add nothing but weight on that pose.
    if (farthest < 0.05) break;
  }
  std::sort(picked.begin(), picked.end(), [](const BoardView& a, const BoardView& b) { return a.frame < b.frame; });
  return picked;
}

bool BoardCalibrator::AddView(const cv::Mat& gray) {
  // The view's frame number is the count of views kept so far, so refused pictures leave no gaps.
  auto view = ReadView(gray, views());
  if (!view) return false;
  views_.push_back(std::move(*view));
  return true;
}

std::optional<CameraIntrinsics> BoardCalibrator::Calibrate(cv::Size imageSize, double& rmsPixels,
                                                           std::string& error) const {
  CalibrationReport report;
  auto result = Calibrate(imageSize, report, error);
  // Copied on failure too: 0 when the views were refused before the fit, and the fit's error when
  // it was refused for its uncertainty.
  rmsPixels = report.rmsPixels;
  return result;
}

// Cheap checks on the views come before the fit, and checks on its certainty after it. Pass a
// fresh report: the largest tilts build on the values already in it and warnings are appended.
std::optional<CameraIntrinsics> BoardCalibrator::Calibrate(cv::Size imageSize, CalibrationReport& report,
                                                           std::string& error) const {
  if (views() < 3) {
    error = "only " + std::to_string(views()) + " views showed the board (at least 3 needed; " +
            "hold it still and turn it a little between views)";
    return std::nullopt;
  }
  std::vector<std::vector<cv::Point2f>> corners;
  // The solver takes the markers of all views in one flat list, with `counts` telling where each
  // view ends: views of 20 and 35 markers give 55 ids and counts {20, 35}.
  std::vector<int> ids, counts;
  cv::Rect2f spread;
  bool firstCorner = true;
  for (const auto& v : views_) {
    corners.insert(corners.end(), v.corners.begin(), v.corners.end());
    ids.insert(ids.end(), v.ids.begin(), v.ids.end());
    counts.push_back(int(v.ids.size()));
    report.maxTiltX = std::max(report.maxTiltX, std::abs(v.tiltX));
    report.maxTiltY = std::max(report.maxTiltY, std::abs(v.tiltY));
    for (const auto& quad : v.corners)
      for (const auto& p : quad) {
        // The box starts at a real corner, so the frame's origin is not drawn into it.
        if (firstCorner) spread = cv::Rect2f(p, cv::Size2f(0, 0)), firstCorner = false;
        spread |= cv::Rect2f(p, cv::Size2f(1, 1));
      }
  }
  // This is the share of one box around all corners, not of the area the markers fill: a box of
  // 960 × 540 in a 1920 × 1080 frame gives 0.25.
  report.coverage = double(spread.area()) / std::max(1.0, double(imageSize.area()));
  // Refused only when both tilts are small. A tilt of 12° about one axis goes on to the fit and
  // can still earn the warning below.
  if (report.maxTiltX < kMinTiltDeg && report.maxTiltY < kMinTiltDeg) {
    error = "the board faces the camera in every view (tilted at most " +
            std::to_string(int(std::lround(std::max(report.maxTiltX, report.maxTiltY)))) +
            "°), which leaves the focal length open; tilt it 20-40° left, right, up and down";
    return std::nullopt;
  }
  CameraIntrinsics result;
  result.imageSize = imageSize;
  cv::Mat matrix, distortion, stdIntrinsics, stdExtrinsics, perView;
  std::vector<cv::Mat> rvecs, tvecs;
  // OpenCV throws on views it cannot solve; the caller gets that as an error text.
  try {
    report.rmsPixels = cv::aruco::calibrateCameraAruco(corners, ids, counts, CalibrationBoard(), imageSize, matrix,
                                                       distortion, rvecs, tvecs, stdIntrinsics, stdExtrinsics, perView);
  } catch (const cv::Exception& e) {
    error = "the views do not solve for a camera (" + e.msg + ")";
    return std::nullopt;
  }
  if (!std::isfinite(report.rmsPixels)) {
    error = "the views do not solve for a camera";
    return std::nullopt;
  }
  result.matrix = cv::Matx33d(matrix);
  distortion.convertTo(result.distortion, CV_64F);
  result.distortion = result.distortion.reshape(1, 1);
  if (stdIntrinsics.total() >= 4) {
    stdIntrinsics.convertTo(stdIntrinsics, CV_64F);
    // OpenCV orders these deviations fx, fy, cx, cy, then the distortion.
    const double* d = stdIntrinsics.ptr<double>();
    report.focalStdPixels = std::max(d[0], d[1]);
    report.centreStdPixels = std::max(d[2], d[3]);
  }
  const double focal = std::max(result.matrix(0, 0), 1.0);
  // With a focal length of 1000 pixels, a deviation of 30 is 3 % and is refused, while 15 passes.
  if (!std::isfinite(report.focalStdPixels) || report.focalStdPixels > kMaxFocalUncertainty * focal) {
    error = "the views leave the focal length uncertain by ±" +
            std::to_string(int(std::lround(100 * report.focalStdPixels / focal))) +
            " %; show the board tilted more, nearer and in more places";
    return std::nullopt;
  }
  // The warning names the weaker direction: with 25° up and down and 12° left and right it says
  // "left and right (at most 12°)".
  if (report.maxTiltX < 20 || report.maxTiltY < 20)
    report.warnings.push_back("the board was tilted little " + std::string(report.maxTiltX < report.maxTiltY ? "up and down" : "left and right") +
                              " (at most " + std::to_string(int(std::lround(std::min(report.maxTiltX, report.maxTiltY)))) +
                              "°): the centre and the distortion are weakly fixed");
  if (report.coverage < 0.4)
    report.warnings.push_back("the board covered only " + std::to_string(int(std::lround(report.coverage * 100))) +
                              " % of the frame: the lens distortion near the edges is a guess");
  return result;
}

}  // namespace tracker
