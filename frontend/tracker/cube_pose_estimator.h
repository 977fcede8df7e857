#pragma once
// One pose for the whole cube from every face the camera sees.
//
// Each visible marker alone gives up to two poses of the cube (a square seen in perspective is
// ambiguous between two tilts); those, and the previous frame's pose, are the hypotheses. Each is
// scored by the reprojection of every visible marker's corners: a face agrees with it when its
// corners land within a few pixels. The hypothesis most faces agree with wins; among those that
// fit about equally well the one nearest the previous pose does (that settles the two tilts of a
// lone face), else the smallest error. The winner is refined over all the agreeing faces' corners
// at once; faces that still disagree (a misread marker, a loose print of a face) are left out.
//
// What is refused rather than guessed:
// - a pose resting on one face whose corners do not fit a square, whose sides are broken or
//   blurred (a shadow across it, motion): its tilt would be off by tens of degrees. A lone face's
//   corner off the lines of its sides (a thumb over it) is moved to where they cross first;
// - a pose resting on one face while another of the cube's markers is seen that it does not
//   explain, unless it continues the previous pose: two loose faces, or a print and a cube each
//   showing one face, cannot be told apart, and guessing would jump between them.
// What stays undecidable: one face alone looks the same on the cube and on a loose print.
#include <optional>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "frontend/tracker/camera_intrinsics.h"
#include "frontend/tracker/cube_model.h"
#include "frontend/tracker/marker_detector.h"

namespace tracker {

struct CubePose {
  cv::Vec3d rvec, tvec;         // cube frame to camera frame
  std::vector<int> faces;       // marker ids the pose rests on
  double rmsPixels = 0;         // over those faces' corners
};

enum class PoseRejection {
  None,
  NoCubeMarker,  // none of the markers seen is one of the cube's
  NoFit,         // no hypothesis puts a marker where it was seen
  NotSquare,     // a lone face whose corners do not fit a square
  Ambiguous,     // a lone face contradicted by another face of the cube
};
const char* RejectionName(PoseRejection r);

struct PoseEstimate {
  std::optional<CubePose> pose;
  PoseRejection rejection = PoseRejection::None;
  // The refused pose's error and side, or the pose's (pixels).
  double rmsPixels = 0;
  double sidePixels = 0;
  // Two faces seen side by side, turned to each other as no two faces of the model are: the cube
  // was folded another way than printed. Marker ids.
  std::optional<std::pair<int, int>> misfit;
};

class CubePoseEstimator {
 public:
  CubePoseEstimator(CubeModel model, CameraIntrinsics intrinsics);

  // `previous` (the last frame's pose, if any) joins the hypotheses and breaks ties. `gray`, the
  // frame the markers were found in, lets a lone face's outline be checked (empty: not checked).
  PoseEstimate Estimate(const std::vector<DetectedMarker>& markers,
                        const std::optional<CubePose>& previous = std::nullopt,
                        const cv::Mat& gray = cv::Mat()) const;

  // Where the cube's corners fall in the image for `pose` (for a search region).
  cv::Rect ProjectedBounds(const CubePose& pose, double marginFraction) const;
  // The longest side, in pixels, of a marker facing the camera at `pose`.
  double ProjectedMarkerSide(const CubePose& pose) const;

  const CubeModel& model() const { return model_; }
  const CameraIntrinsics& intrinsics() const { return intrinsics_; }
  void SetIntrinsics(const CameraIntrinsics& intrinsics) { intrinsics_ = intrinsics; }

 private:
  struct Observed {
    const CubeFace* face;
    std::array<cv::Point2f, 4> corners;
    double side;  // mean side in pixels
  };
  struct Hypothesis {
    cv::Vec3d rvec, tvec;
    int from = -1;  // the observation it was solved from; -1 for the previous pose
  };
  struct Agreement {
    std::vector<size_t> observations;  // one per agreeing face
    double error = 0;                  // summed mean corner error of those
  };
  Agreement Agreeing(const std::vector<Observed>& seen, const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;
  // The cube poses that put this marker's corners where they were seen (one or two).
  std::vector<std::pair<cv::Vec3d, cv::Vec3d>> FaceSolutions(const Observed& o) const;
  double FaceError(const Observed& o, const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;
  bool FacesCamera(const CubeFace& face, const cv::Vec3d& rvec, const cv::Vec3d& tvec) const;
  std::optional<std::pair<int, int>> Misfit(const std::vector<Observed>& seen,
                                            const std::vector<Hypothesis>& hypotheses) const;

  CubeModel model_;
  CameraIntrinsics intrinsics_;
};

}  // namespace tracker
