/*
 * Paints synthetic grayscale camera frames of the cube and of loose printed sheets at given poses.
 * The constructor prepares what stays the same between frames: one texture per face, the
 * background and, for a lens with distortion, a lookup map. Each render copies that background,
 * draws the faces through an ideal pinhole, covers parts of them, then applies lens, blur, gain
 * and noise in that order. Rendering changes no member, and its randomness comes from seeds in the
 * options.
 */
#include "frontend/tracker/cube_renderer.h"

#include <cmath>
#include <string>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace tracker {
namespace {

constexpr int kFacePixels = 400;  // per printed face; the frames sample it down

// One generator feeds every shape in turn, so adding, removing or reordering a draw changes all
// the clutter after it for the same seed.
void DrawClutter(cv::Mat& frame, unsigned seed) {
  cv::RNG rng(seed);
  const int w = frame.cols, h = frame.rows;
  auto point = [&] { return cv::Point(rng.uniform(0, w), rng.uniform(0, h)); };
  auto gray = [&] { return cv::Scalar(rng.uniform(10, 245)); };
  for (int i = 0; i < 40; ++i) {  // furniture, books, picture frames
    // Sizes follow the frame: at 640 pixels wide, w / 5 is 128 and the upper bound is exclusive,
    // so box widths run from 10 to 127.
    cv::RotatedRect box(point(), cv::Size2f(float(rng.uniform(10, w / 5)), float(rng.uniform(10, h / 4))),
                        float(rng.uniform(0, 180)));
    cv::Point2f p[4];
    box.points(p);
    std::vector<cv::Point> poly(p, p + 4);
    cv::fillConvexPoly(frame, poly, gray(), cv::LINE_AA);
    if (i % 4 == 0) {
      // A dark frame around a lighter picture: square outlines the detector must reject.
      cv::polylines(frame, std::vector<std::vector<cv::Point>>{poly}, true, cv::Scalar(15),
                    std::max(2, int(box.size.width / 8)), cv::LINE_AA);
    }
  }
  for (int i = 0; i < 30; ++i) cv::line(frame, point(), point(), gray(), rng.uniform(1, 4), cv::LINE_AA);
  for (int i = 0; i < 12; ++i) {  // a checkered cushion, a keyboard: small dark squares in a grid
    cv::Point o = point();
    int cell = rng.uniform(4, 14);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        if (rng.uniform(0, 2))
          cv::rectangle(frame, cv::Rect(o.x + x * cell, o.y + y * cell, cell, cell), cv::Scalar(20), cv::FILLED);
  }
  for (int i = 0; i < 15; ++i)
    cv::putText(frame, "cube " + std::to_string(rng.uniform(0, 99999)), point(), cv::FONT_HERSHEY_SIMPLEX,
                rng.uniform(0.4, 1.6), gray(), rng.uniform(1, 3), cv::LINE_AA);
}

}  // namespace

CubeRenderer::CubeRenderer(CubeModel model, CameraIntrinsics intrinsics)
    : model_(std::move(model)), intrinsics_(std::move(intrinsics)) {
  const int markerPixels = int(kFacePixels * kMarkerFraction);
  for (const auto& face : model_.faces) {
    cv::Mat image(kFacePixels, kFacePixels, CV_8UC1, cv::Scalar(235));
    cv::Mat marker;
    MarkerDictionary().drawMarker(face.markerId, markerPixels, marker, 1);
    int offset = (kFacePixels - markerPixels) / 2;
    // Black 0 becomes 20 and white 255 becomes 235, the same value as the sheet around the marker,
    // so no seam shows between them.
    marker = marker * (215.0 / 255.0) + 20;  // paper and ink, not pure white and black
    marker.copyTo(image(cv::Rect(offset, offset, markerPixels, markerPixels)));
    // Kept in the order of the model's faces; rendering looks textures up by that position, not by
    // marker id.
    faceImages_.push_back(image);
  }
  // A smooth, uneven background, so the detector has something other than flat gray to reject.
  cv::Mat small(9, 16, CV_8UC1);
  // The fixed seed gives every renderer with the same image size the same background.
  cv::RNG rng(7);
  rng.fill(small, cv::RNG::UNIFORM, 60, 190);
  cv::resize(small, background_, intrinsics_.imageSize, 0, 0, cv::INTER_CUBIC);

  distorted_ = cv::countNonZero(intrinsics_.distortion != 0) > 0;
  if (distorted_) {
    // Every pixel of the distorted frame looks up where the ideal pinhole drew it.
    const cv::Size size = intrinsics_.imageSize;
    std::vector<cv::Point2f> pixels;
    pixels.reserve(size_t(size.area()));
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) pixels.emplace_back(float(x), float(y));
    std::vector<cv::Point2f> ideal;
    // Passing the camera matrix again as the last argument gives results in pixels; without it
    // they would be normalized coordinates, which the remap cannot use.
    cv::undistortPoints(pixels, ideal, intrinsics_.matrix, intrinsics_.distortion, cv::noArray(),
                        intrinsics_.matrix);
    distortMapX_.create(size, CV_32FC1);
    distortMapY_.create(size, CV_32FC1);
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x) {
        const cv::Point2f& p = ideal[size_t(y) * size_t(size.width) + size_t(x)];
        distortMapX_.at<float>(y, x) = p.x;
        distortMapY_.at<float>(y, x) = p.y;
      }
  }
}

// The corners must come in the texture's order: top left, top right, bottom right, bottom left.
// There is no depth test, so a later quad covers an earlier one.
void CubeRenderer::DrawQuad(cv::Mat& frame, const cv::Mat& texture,
                            const std::vector<cv::Point3d>& corners, const cv::Vec3d& rvec,
                            const cv::Vec3d& tvec) const {
  // Drawn through the ideal pinhole; the lens is applied to the whole frame afterwards.
  std::vector<cv::Point2d> projected;
  cv::projectPoints(corners, rvec, tvec, intrinsics_.matrix, cv::noArray(), projected);
  std::vector<cv::Point2f> image(projected.begin(), projected.end());
  const float n = float(texture.cols);
  std::vector<cv::Point2f> from = {{0, 0}, {n, 0}, {n, n}, {0, n}};
  cv::Mat homography = cv::getPerspectiveTransform(from, image);
  cv::Mat warped, mask;
  cv::warpPerspective(texture, warped, homography, frame.size(), cv::INTER_AREA);
  // Nearest sampling keeps the mask at 0 or 255, so the copy leaves pixels outside the quad
  // untouched.
  cv::warpPerspective(cv::Mat(texture.size(), CV_8UC1, cv::Scalar(255)), mask, homography,
                      frame.size(), cv::INTER_NEAREST);
  warped.copyTo(frame, mask);
}

cv::Mat CubeRenderer::Render(const std::optional<std::pair<cv::Vec3d, cv::Vec3d>>& pose,
                             const RenderOptions& options) const {
  cv::Mat frame = background_.clone();
  if (options.clutterSeed > 0) DrawClutter(frame, options.clutterSeed);
  const double h = model_.edge / 2;
  for (const LoosePrint& print : options.loosePrints) {
    cv::Matx33d r;
    cv::Rodrigues(print.rvec, r);
    for (size_t k = 0; k < print.faces.size(); ++k) {
      // Centres the strip on the print's origin: three faces lie at -1, 0 and +1 edges, two at
      // -0.5 and +0.5.
      double cx = (double(k) - (double(print.faces.size()) - 1) / 2) * model_.edge;
      std::vector<cv::Point3d> corners = {{cx - h, h, 0}, {cx + h, h, 0}, {cx + h, -h, 0}, {cx - h, -h, 0}};
      // The sheet's y is up; the camera's is down, so the sheet seen face on has its normal at -z.
      cv::Vec3d centre = r * cv::Vec3d(cx, 0, 0) + print.tvec;
      if ((r * cv::Vec3d(0, 0, 1)).dot(centre) >= 0) continue;
      DrawQuad(frame, faceImages_[size_t(print.faces[k])], corners, print.rvec, print.tvec);
    }
  }
  if (pose) {
    cv::Matx33d r;
    cv::Rodrigues(pose->first, r);
    for (size_t i = 0; i < model_.faces.size(); ++i) {
      const CubeFace& face = model_.faces[i];
      cv::Vec3d centre = r * face.centre + pose->second;
      // Visible faces of a convex cube never overlap in the image, so they need no sorting by
      // depth.
      if ((r * face.normal).dot(centre) >= 0) continue;  // turned away
      std::vector<cv::Point3d> corners;
      for (auto [sx, sy] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}) {
        cv::Vec3d p = face.centre + h * (sx * face.right + sy * face.up);
        corners.emplace_back(p[0], p[1], p[2]);
      }
      DrawQuad(frame, faceImages_[i], corners, pose->first, pose->second);
    }
  }
  // Clipped first, because a region reaching outside the matrix throws. Occluders and thumbs are
  // placed in ideal pinhole pixels; the lens then shifts them along with the rest.
  for (const auto& rect : options.occluders) frame(rect & cv::Rect({}, frame.size())) = 128;
  for (const auto& thumb : options.thumbs) cv::ellipse(frame, thumb, cv::Scalar(150), cv::FILLED, cv::LINE_AA);
  if (distorted_) {
    cv::Mat lens;
    cv::remap(frame, lens, distortMapX_, distortMapY_, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    frame = lens;
  }
  if (options.motionBlurPixels > 1) {
    // The kernel needs an odd size to have a centre pixel: a blur of 7.5 rounds up to 8, and the
    // low bit makes it 9.
    const int size = int(std::ceil(options.motionBlurPixels)) | 1;
    cv::Mat kernel = cv::Mat::zeros(size, size, CV_32F);
    const double a = options.motionAngleDeg * CV_PI / 180, half = options.motionBlurPixels / 2;
    const cv::Point2d c(size / 2, size / 2), d(std::cos(a) * half, std::sin(a) * half);
    cv::line(kernel, c - d, c + d, cv::Scalar(1), 1, cv::LINE_AA);
    // Weights summing to 1 keep the brightness unchanged.
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel);
  }
  if (options.blurSigma > 0) cv::GaussianBlur(frame, frame, {0, 0}, options.blurSigma);
  if (options.gain != 1) frame.convertTo(frame, CV_8UC1, options.gain);
  if (options.noiseSigma > 0) {
    cv::Mat noise(frame.size(), CV_16SC1);
    cv::RNG rng(options.noiseSeed);
    rng.fill(noise, cv::RNG::NORMAL, 0, options.noiseSigma);
    cv::Mat wide;
    // Signed 16-bit holds sums outside 0 to 255 until the conversion back clamps them: 20 - 30
    // gives 0, 235 + 30 gives 255. Coming last, the noise is neither blurred nor scaled by the
    // gain.
    frame.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(frame, CV_8UC1);
  }
  return frame;
}

}  // namespace tracker
