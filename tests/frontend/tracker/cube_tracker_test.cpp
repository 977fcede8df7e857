// The tracker on frames rendered from known poses: accuracy, a slow full turn, leaving the view
// and coming back, a face half hidden.
#include "frontend/tracker/cube_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/core/log.h"
#include "frontend/tracker/cube_renderer.h"
#include "frontend/tracker/pose_error.h"

namespace tracker {
namespace {

using Pose = std::pair<cv::Vec3d, cv::Vec3d>;

CubeModel Model() {
  std::string error;
  auto model = LoadCubeModel(std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml",
                             kDefaultEdgeMetres, error);
  EXPECT_TRUE(model) << error;
  return *model;
}

const CameraIntrinsics kCamera = CameraIntrinsics::FromFieldOfView({1280, 720});

CubeTrackerSettings Raw() {
  CubeTrackerSettings s;
  s.smoothing = false;
  return s;
}

TEST(CubeTrackerTest, PosesOfARenderedVideoThroughAllFacesWithBlurAndNoise) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker tracker(model, kCamera, Raw());
  std::vector<double> angles, distances;
  std::vector<bool> facesSeen(6, false);
  const int frames = 90;
  for (int i = 0; i < frames; ++i) {
    double s = double(i) / frames;
    // Turns through every face (yaw all round, pitch up and down past the top and bottom) while
    // moving across the view and in depth.
    Pose truth{RotationFromDegrees(70 * std::sin(4 * CV_PI * s), 360 * s, 15 * std::sin(2 * CV_PI * s)),
               {0.12 * std::sin(2 * CV_PI * s), 0.06 * std::cos(2 * CV_PI * s),
                0.45 + 0.15 * std::sin(6 * CV_PI * s)}};
    RenderOptions options;
    options.blurSigma = i % 3 == 1 ? 1.2 : 0;
    options.noiseSigma = i % 3 == 2 ? 5 : 0;
    options.noiseSeed = unsigned(i + 1);
    const TrackedCube& seen = tracker.Process(renderer.Render(truth, options), i / 30.0);
    ASSERT_EQ(seen.status, engine::ArTrackableStatus::Tracked) << "frame " << i;
    for (int id : seen.pose.faces) facesSeen[size_t(id)] = true;
    angles.push_back(RotationAngleDeg(seen.pose.rvec, truth.first));
    distances.push_back(cv::norm(seen.pose.tvec - truth.second) / cv::norm(truth.second));
  }
  EXPECT_EQ(facesSeen, std::vector<bool>(6, true));
  EXPECT_LT(Median(angles), 0.5);
  EXPECT_LT(Median(distances), 0.01);
  // A misread hypothesis shows as a flip of tens of degrees in a single frame.
  EXPECT_LT(*std::max_element(angles.begin(), angles.end()), 3.0);
}

TEST(CubeTrackerTest, NoFlipOverASlowFullTurnWithSmoothing) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker tracker(model, kCamera);
  double worst = 0;
  const int frames = 120;
  for (int i = 0; i < frames; ++i) {
    Pose truth{RotationFromDegrees(20, 360.0 * i / frames, 0), {0, 0, 0.5}};
    const TrackedCube& seen = tracker.Process(renderer.Render(truth), i / 30.0);
    ASSERT_EQ(seen.status, engine::ArTrackableStatus::Tracked) << "frame " << i;
    // The smoothed pose may trail a slow turn (3° a frame) a little, never by a face's worth.
    worst = std::max(worst, RotationAngleDeg(seen.pose.rvec, truth.first));
  }
  EXPECT_LT(worst, 6.0);
}

// The smoothing neither trails a slow turn by frames nor lets a still cube wander.
TEST(CubeTrackerTest, TheDrawnPoseKeepsUpWithASlowTurnAndAStillCubeStaysStill) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker turning(model, kCamera);
  std::vector<double> errors;
  for (int i = 0; i < 60; ++i) {
    Pose truth{RotationFromDegrees(-18, 200 - 2.0 * i, 4), {-0.02, 0.01, 0.5}};
    RenderOptions options;
    options.noiseSigma = 3;
    options.noiseSeed = unsigned(i + 7);
    const TrackedCube& seen = turning.Process(renderer.Render(truth, options), i / 30.0);
    if (i >= 10) errors.push_back(RotationAngleDeg(seen.pose.rvec, truth.first));
  }
  EXPECT_LT(Median(errors), 1.0) << "two frames behind a 2° a frame turn would be 4°";

  CubeTracker still(model, kCamera);
  Pose truth{RotationFromDegrees(35, -20, 0), {0.03, -0.02, 0.55}};
  std::vector<cv::Vec3d> drawn;
  for (int i = 0; i < 60; ++i) {
    RenderOptions options;
    options.noiseSigma = 4;
    options.noiseSeed = unsigned(i + 90);
    const TrackedCube& seen = still.Process(renderer.Render(truth, options), i / 30.0);
    if (i >= 15) drawn.push_back(seen.pose.rvec);
  }
  double wander = 0;
  for (const auto& r : drawn) wander = std::max(wander, RotationAngleDeg(r, drawn.front()));
  EXPECT_LT(wander, 0.3);
}

TEST(CubeTrackerTest, LostWithinTwoFramesAndFoundAgainOnReturn) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker tracker(model, kCamera);
  Pose truth{RotationFromDegrees(25, 35, 0), {0.02, -0.01, 0.4}};
  using S = engine::ArTrackableStatus;
  // Frames: in view, out of view, back in view.
  std::vector<S> statuses;
  for (int i = 0; i < 14; ++i) {
    bool inView = i < 5 || i >= 10;
    statuses.push_back(tracker.Process(renderer.Render(inView ? std::optional(truth) : std::nullopt),
                                       i / 30.0).status);
  }
  std::vector<S> expected = {S::Tracked, S::Tracked, S::Tracked, S::Tracked, S::Tracked,
                             S::ExtendedTracked, S::NoPose, S::NoPose, S::NoPose, S::NoPose,
                             S::Tracked, S::Tracked, S::Tracked, S::Tracked};
  EXPECT_EQ(statuses, expected);
  // Smoothing starts afresh on return instead of gliding in from the last pose before the gap.
  EXPECT_LT(RotationAngleDeg(tracker.latest().pose.rvec, truth.first), 0.5);
}

TEST(CubeTrackerTest, AFaceHalfHiddenLeavesTheOthersToCarryThePose) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  Pose truth{RotationFromDegrees(30, 40, 0), {0, 0, 0.4}};
  // Hide the left half of the face most square to the camera.
  cv::Matx33d r;
  cv::Rodrigues(truth.first, r);
  const CubeFace* front = nullptr;
  double best = 0;
  for (const auto& f : model.faces) {
    double facing = -(r * f.normal)[2];
    if (facing > best) best = facing, front = &f;
  }
  ASSERT_NE(front, nullptr);
  std::vector<cv::Point3d> corners(front->corners.begin(), front->corners.end());
  std::vector<cv::Point2d> image;
  cv::projectPoints(corners, truth.first, truth.second, kCamera.matrix, kCamera.distortion, image);
  cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(image.begin(), image.end()));
  RenderOptions options;
  options.occluders = {cv::Rect(box.x - 5, box.y - 5, box.width / 2 + 5, box.height + 10)};

  CubeTracker tracker(model, kCamera, Raw());
  const TrackedCube& seen = tracker.Process(renderer.Render(truth, options), 0);
  ASSERT_EQ(seen.status, engine::ArTrackableStatus::Tracked);
  EXPECT_EQ(std::count(seen.pose.faces.begin(), seen.pose.faces.end(), front->markerId), 0);
  EXPECT_GE(seen.pose.faces.size(), 1u);
  EXPECT_LT(RotationAngleDeg(seen.pose.rvec, truth.first), 1.0);
  EXPECT_LT(cv::norm(seen.pose.tvec - truth.second), 0.004);
}

// Found from scratch in the first frame it is whole in, far off, in a cluttered room.
TEST(CubeTrackerTest, FoundFromScratchAcrossTheRoom) {
  CubeModel model = Model();
  struct Case { cv::Size size; double metres; };
  for (const Case& c : {Case{{1280, 720}, 1.5}, Case{{640, 480}, 1.0}, Case{{1280, 720}, 0.25}}) {
    CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView(c.size);
    CubeRenderer renderer(model, camera);
    CubeTracker tracker(model, camera, Raw());
    Pose truth{RotationFromDegrees(-25, 30, 10), {0.1 * c.metres, -0.05 * c.metres, c.metres}};
    RenderOptions options;
    options.clutterSeed = 3;
    options.noiseSigma = 3;
    const TrackedCube& seen = tracker.Process(renderer.Render(truth, options), 0);
    ASSERT_EQ(seen.status, engine::ArTrackableStatus::Tracked) << c.size << " at " << c.metres << " m";
    EXPECT_LT(RotationAngleDeg(seen.pose.rvec, truth.first), 3.0) << c.size << " at " << c.metres << " m";
  }
}

// A loose print of two faces: beside the cube it never takes the pose, and alone it is no cube.
TEST(CubeTrackerTest, ALoosePrintOfTwoFacesIsNotTheCube) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker tracker(model, kCamera, Raw());
  for (int i = 0; i < 30; ++i) {
    RenderOptions options;
    options.loosePrints = {{{0, 2}, RotationFromDegrees(185, -15, 3), {-0.12, 0.04, 0.55}}};
    options.noiseSigma = 2;
    options.noiseSeed = unsigned(i + 1);
    bool cube = i < 15;
    Pose truth{RotationFromDegrees(-20, 50 + 2 * i, 0), {0.07, 0.0, 0.35}};
    const TrackedCube& seen = tracker.Process(renderer.Render(cube ? std::optional(truth) : std::nullopt, options), i / 30.0);
    if (cube) {
      ASSERT_EQ(seen.status, engine::ArTrackableStatus::Tracked) << "frame " << i;
      EXPECT_LT(RotationAngleDeg(seen.pose.rvec, truth.first), 2.0) << "frame " << i;
      EXPECT_LT(cv::norm(seen.pose.tvec - truth.second), 0.01) << "frame " << i;
    } else if (i > 16) {
      EXPECT_EQ(seen.status, engine::ArTrackableStatus::NoPose) << "frame " << i;
    }
  }
}

// A pose further from the last one than a hand turns in a frame is held, not drawn, and never
// reaches the smoothing; frames of another size start the search afresh.
TEST(CubeTrackerTest, ImpossibleJumpsAreHeldAndNewFrameSizesAreFollowed) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  CubeTracker tracker(model, kCamera);
  Pose still{RotationFromDegrees(20, 30, 0), {0, 0, 0.4}};
  Pose flipped{RotationFromDegrees(20, 30 + 150, 0), {0, 0, 0.4}};
  using S = engine::ArTrackableStatus;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(tracker.Process(renderer.Render(still), i / 30.0).status, S::Tracked);
  const TrackedCube& held = tracker.Process(renderer.Render(flipped), 5 / 30.0);
  EXPECT_EQ(held.status, S::ExtendedTracked);
  EXPECT_TRUE(held.jumpRefused);
  EXPECT_LT(RotationAngleDeg(held.pose.rvec, still.first), 1.0);
  EXPECT_EQ(tracker.Process(renderer.Render(still), 6 / 30.0).status, S::Tracked);
  EXPECT_LT(RotationAngleDeg(tracker.latest().pose.rvec, still.first), 1.0) << "the jump was smoothed in";

  CameraIntrinsics small = kCamera.ScaledTo({640, 360});
  CubeRenderer smallRenderer(model, small);
  const TrackedCube& resized = tracker.Process(smallRenderer.Render(still), 7 / 30.0);
  EXPECT_NE(resized.status, S::NoPose);
  EXPECT_EQ(tracker.Process(smallRenderer.Render(still), 8 / 30.0).status, S::Tracked);
  EXPECT_LT(RotationAngleDeg(tracker.latest().pose.rvec, still.first), 1.0);
}

// One face alone, turned a little: a thumb over each of its corners in turn, then motion blur of
// 12 and 20 pixels. The tracker may hold or lose it; a pose it gives is right.
TEST(CubeTrackerTest, ALoneFaceUnderAThumbOrBlurGivesNoWrongPose) {
  CubeModel model = Model();
  CubeRenderer renderer(model, kCamera);
  const CubeFace& face = model.faces[2];
  cv::Matx33d faceInCube(face.right[0], face.up[0], face.normal[0], face.right[1], face.up[1], face.normal[1],
                         face.right[2], face.up[2], face.normal[2]);
  cv::Matx33d toCamera;
  cv::Rodrigues(RotationFromDegrees(170, -8, 20), toCamera);
  cv::Vec3d rvec;
  cv::Rodrigues(toCamera * faceInCube.t(), rvec);
  const Pose truth{rvec, {-0.03, 0.02, 0.35}};
  std::vector<RenderOptions> cases;
  for (size_t k = 0; k < 4; ++k) {
    std::vector<cv::Point3d> corner = {face.corners[k]};
    std::vector<cv::Point2d> at;
    cv::projectPoints(corner, truth.first, truth.second, kCamera.matrix, kCamera.distortion, at);
    for (float reach : {6.f, 14.f, 24.f}) {
      // The thumb comes from outside the face, its tip `reach` pixels past the corner.
      std::vector<cv::Point2d> middle;
      cv::projectPoints(std::vector<cv::Point3d>{face.centre}, truth.first, truth.second, kCamera.matrix,
                        kCamera.distortion, middle);
      cv::Point2d outward = at[0] - middle[0];
      outward /= cv::norm(outward);
      RenderOptions o;
      o.noiseSigma = 2;
      o.thumbs = {cv::RotatedRect(cv::Point2f(at[0] + outward * (70 - reach)), cv::Size2f(140, 60),
                                  float(std::atan2(outward.y, outward.x) * 180 / CV_PI))};
      cases.push_back(o);
    }
  }
  for (double blur : {12.0, 20.0})
    for (double angle : {0.0, 45.0, 100.0}) {
      RenderOptions o;
      o.noiseSigma = 2;
      o.motionBlurPixels = blur;
      o.motionAngleDeg = angle;
      cases.push_back(o);
    }
  int tracked = 0;
  for (size_t c = 0; c < cases.size(); ++c) {
    CubeTracker tracker(model, kCamera, Raw());
    const TrackedCube& seen = tracker.Process(renderer.Render(truth, cases[c]), 0);
    if (seen.status != engine::ArTrackableStatus::Tracked) continue;
    ++tracked;
    EXPECT_LT(RotationAngleDeg(seen.pose.rvec, truth.first), 10.0) << "case " << c;
    EXPECT_LT(cv::norm(seen.pose.tvec - truth.second), 0.02) << "case " << c;
  }
  EXPECT_GT(tracked, 0) << "every case refused: the checks refuse clean corners too";
}

// A cube folded another way than printed (here a face turned half round on its side): the
// tracker says so once, however long it looks.
TEST(CubeTrackerTest, AMisfoldedCubeIsSaidOnceInTheLog) {
  CubeModel model = Model();
  CubeModel misfolded = model;
  CubeFace& turned = misfolded.faces[1];
  turned.up = -turned.up;
  turned.right = -turned.right;
  CubeRenderer renderer(misfolded, kCamera);
  engine::LogCapture log;
  CubeTracker tracker(model, kCamera);
  for (int i = 0; i < 40; ++i) {
    cv::Matx33d toCamera;
    tracker.Process(renderer.Render(Pose{RotationFromDegrees(-25, 45 + i, 0), {0, 0, 0.4}}), i / 30.0);
  }
  int said = 0;
  for (const auto& line : log.lines()) said += line.text.find("folded another way") != std::string::npos;
  EXPECT_EQ(said, 1);
  ASSERT_TRUE(tracker.misfitLogged());

  engine::LogCapture clean;
  CubeRenderer right(model, kCamera);
  CubeTracker fine(model, kCamera);
  for (int i = 0; i < 40; ++i) fine.Process(right.Render(Pose{RotationFromDegrees(-25, 45 + i, 0), {0, 0, 0.4}}), i / 30.0);
  EXPECT_FALSE(fine.misfitLogged());
}

}  // namespace
}  // namespace tracker
