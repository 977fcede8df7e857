/*
 * Draws synthetic gray frames of the cube. The constructor prepares one texture per face and a
 * background sized to the intrinsics; Render copies the background, warps the visible faces onto
 * it, then adds occluders, blur and noise. Equal inputs and seed give equal noise.
 */
#include "desktop/tracker/cube_renderer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

namespace tracker {
namespace {

constexpr int kFacePixels = 400;  // per printed face; the frames sample it down

}  // namespace

CubeRenderer::CubeRenderer(CubeModel model, CameraIntrinsics intrinsics)
    : model_(std::move(model)), intrinsics_(std::move(intrinsics)) {
  const int markerPixels = int(kFacePixels * kMarkerFraction);
  for (const auto& face : model_.faces) {
    cv::Mat image(kFacePixels, kFacePixels, CV_8UC1, cv::Scalar(235));
    cv::Mat marker;
    MarkerDictionary().drawMarker(face.markerId, markerPixels, marker, 1);
    int offset = (kFacePixels - markerPixels) / 2;
    // Maps 0 to 20 and 255 to 235, the latter matching the paper around the marker so no seam
    // shows.
    marker = marker * (215.0 / 255.0) + 20;  // paper and ink, not pure white and black
    marker.copyTo(image(cv::Rect(offset, offset, markerPixels, markerPixels)));
    faceImages_.push_back(image);
  }
  // A smooth, uneven background, so the detector has something other than flat gray to reject.
  cv::Mat small(9, 16, CV_8UC1);
  // The fixed seed gives every renderer of one image size the same background.
  cv::RNG rng(7);
  rng.fill(small, cv::RNG::UNIFORM, 60, 190);
  cv::resize(small, background_, intrinsics_.imageSize, 0, 0, cv::INTER_CUBIC);
}

cv::Mat CubeRenderer::Render(const std::optional<std::pair<cv::Vec3d, cv::Vec3d>>& pose,
                             const RenderOptions& options) const {
  cv::Mat frame = background_.clone();
  if (pose) {
    cv::Matx33d r;
    cv::Rodrigues(pose->first, r);
    const double h = model_.edge / 2;
    for (size_t i = 0; i < model_.faces.size(); ++i) {
      const CubeFace& face = model_.faces[i];
      cv::Vec3d centre = r * face.centre + pose->second;
      // The faces left need no depth sorting, since visible faces of a convex body never cover one
      // another.
      if ((r * face.normal).dot(centre) >= 0) continue;  // turned away
      std::vector<cv::Point3d> corners;
      // Corners of the whole face, not the marker, in the same order as `texture` below; a
      // mismatch would turn or mirror the print.
      for (auto [sx, sy] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}) {
        cv::Vec3d p = face.centre + h * (sx * face.right + sy * face.up);
        corners.emplace_back(p[0], p[1], p[2]);
      }
      std::vector<cv::Point2d> projected;
      cv::projectPoints(corners, pose->first, pose->second, intrinsics_.matrix,
                        intrinsics_.distortion, projected);
      std::vector<cv::Point2f> image(projected.begin(), projected.end());
      const float n = float(kFacePixels);
      std::vector<cv::Point2f> texture = {{0, 0}, {n, 0}, {n, n}, {0, n}};
      cv::Mat homography = cv::getPerspectiveTransform(texture, image);
      cv::Mat warped, mask;
      cv::warpPerspective(faceImages_[i], warped, homography, frame.size(), cv::INTER_AREA);
      // Nearest-neighbour sampling keeps the mask at 0 or 255, so pixels outside the face keep the
      // background.
      cv::warpPerspective(cv::Mat(faceImages_[i].size(), CV_8UC1, cv::Scalar(255)), mask,
                          homography, frame.size(), cv::INTER_NEAREST);
      warped.copyTo(frame, mask);
    }
  }
  for (const auto& rect : options.occluders) frame(rect & cv::Rect({}, frame.size())) = 128;
  if (options.blurSigma > 0) cv::GaussianBlur(frame, frame, {0, 0}, options.blurSigma);
  if (options.noiseSigma > 0) {
    // Signed 16-bit holds negative noise and sums above 255 until the final conversion clamps
    // them.
    cv::Mat noise(frame.size(), CV_16SC1);
    cv::RNG rng(options.noiseSeed);
    rng.fill(noise, cv::RNG::NORMAL, 0, options.noiseSigma);
    cv::Mat wide;
    frame.convertTo(wide, CV_16SC1);
    wide += noise;
    wide.convertTo(frame, CV_8UC1);
  }
  return frame;
}

}  // namespace tracker
