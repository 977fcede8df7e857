// The AR tracker of a camera that runs elsewhere (the browser's, tracked in a worker): the camera
// follows the app's AR layer, poses move the cube (the newest between two frames wins, a stale
// one is dropped), a camera that ends on its own is the lost cube, and the torch is the camera's.
#include "frontend/camera/streamed_ar_tracker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "engine/platform/ar/dataset_description.h"
#include "tests/support/temp_folder.h"

namespace frontend {
namespace {

using engine::ArTrackableStatus;

// The tests run on the story's real dataset, so they rely on its first cube target and its first
// trackable being the same cube.
const std::string kDataset = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";
// One scene unit is 72 mm, so a pose 0.35 m away lands at about 4.86 units.
constexpr double kUnitsPerMetre = 1 / 0.072;

// Takes the name from the dataset itself, so the tracker is told of a cube that Load also creates.
// A file that does not parse or lists no cube gives an empty name rather than a failure here.
std::string CubeName() {
  std::ifstream in(kDataset, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = engine::ParseDatasetDescription(text.str(), kDataset);
  return parsed && !parsed.description->cubeTargets.empty() ? parsed.description->cubeTargets.front().name : "";
}

// Only depth varies, in metres; the frame number is what the tracker orders poses by.
StreamedPose PoseAt(uint64_t frame, float z, ArTrackableStatus status = ArTrackableStatus::Tracked) {
  StreamedPose pose;
  pose.frame = frame;
  pose.status = status;
  pose.position = engine::Vector3(0, 0, z);
  return pose;
}

class StreamedArTrackerTest : public ::testing::Test {
 protected:
  StreamedArTrackerTest()
      : tracker(CubeName(), kUnitsPerMetre,
                {[this] { ++starts; }, [this] { ++stops; }, [this](bool on) { torchAsked.push_back(on); return hasTorch; }}) {
    // Poses handed to the tracker between frames reach the cube only when this hook runs, hence
    // the world.Step() before each check of the cube.
    world.AddFrameHook(engine::FramePhase::PlatformEvents, [this] { tracker.OnPlatformEvents(world.deltaTime()); });
    world.CreateGameObject("ARCamera")->AddComponent<engine::ArCamera>();
    test_support::WriteFileBytes(dir.Path("Set.dat"), "");
    tracker.Init();
    world.Step();
    world.Step();
    world.Step();
    engine::ArDataSet* set = tracker.objectTracker().CreateDataSet();
    // ASSERT macros return from the function, which a constructor does not allow, so a failed
    // setup is recorded and the body goes on. Tests that use the cube check the pointer first.
    EXPECT_TRUE(set->Load(kDataset, dir.Path("Set.dat")));
    EXPECT_TRUE(tracker.objectTracker().ActivateDataSet(set));
    EXPECT_TRUE(tracker.objectTracker().Start());
    cube = set->trackables().empty() ? nullptr : set->trackables()[0];
  }

  float CubeZ() const { return cube->transform()->position().z; }

  test_support::TempFolder dir;
  int starts = 0, stops = 0;
  // Read each time the torch callback runs, so a test can give the camera a torch halfway through.
  bool hasTorch = false;
  std::vector<bool> torchAsked;
  engine::World world;
  // Declared after the counters and flags its callbacks use: they are initialised before it and
  // outlive it.
  StreamedArTracker tracker;
  engine::ArTrackable* cube = nullptr;
};

TEST_F(StreamedArTrackerTest, TheCameraRunsWithTheArLayerAndItsPosesMoveTheCube) {
  ASSERT_TRUE(cube);
  EXPECT_EQ(starts, 1) << "the camera starts once the AR layer's camera runs";
  EXPECT_TRUE(tracker.isStarted());
  EXPECT_EQ(tracker.cameraImage(), nullptr) << "no picture before the camera shows one";

  ASSERT_TRUE(tracker.Pose(PoseAt(1, 0.35f)));
  world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::Tracked);
  EXPECT_NEAR(CubeZ(), 0.35 * kUnitsPerMetre, 1e-3) << "metres become scene units";
  ASSERT_TRUE(tracker.Pose(PoseAt(2, 0, ArTrackableStatus::NoPose)));
  world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::NoPose);

  tracker.cameraDevice().Stop();
  world.Step();
  EXPECT_EQ(stops, 1) << "stopping the AR layer stops the camera (its light goes out)";
  // Frame 3 is newer than the last one, so the refusal comes from the camera being off and not
  // from the order.
  EXPECT_FALSE(tracker.Pose(PoseAt(3, 0.35f))) << "no poses while the camera is off";
  world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::NoPose);
  EXPECT_EQ(starts, 1);
}

TEST_F(StreamedArTrackerTest, TheNewestPoseWinsAndAStaleOneIsDropped) {
  ASSERT_TRUE(cube);
  struct Step {
    uint64_t frame;
    float z;
    bool taken;
  };
  // Poses arriving between two app frames, out of order: the frame numbers decide.
  const Step steps[] = {{3, 0.30f, true}, {5, 0.50f, true}, {4, 0.40f, false}, {5, 0.55f, false}};
  // Frame 3 waits, 5 replaces it, 4 is older than 5, and the second 5 is refused because an equal
  // number is not newer.
  for (const Step& s : steps) EXPECT_EQ(tracker.Pose(PoseAt(s.frame, s.z)), s.taken) << "frame " << s.frame;
  world.Step();
  EXPECT_NEAR(CubeZ(), 0.50 * kUnitsPerMetre, 1e-3) << "the newest frame's pose is the one shown";
  EXPECT_FALSE(tracker.Pose(PoseAt(2, 0.2f))) << "older than one already shown";
  EXPECT_TRUE(tracker.Pose(PoseAt(6, 0.6f)));
  world.Step();
  EXPECT_NEAR(CubeZ(), 0.60 * kUnitsPerMetre, 1e-3);
  // Pose returned true three times (3, 5 and 6), but this counts only those a frame took: 5 and 6.
  EXPECT_EQ(tracker.posesTaken(), 2u);
  // The stale ones are 4, the repeated 5 and 2; the overtaken one is 3.
  EXPECT_EQ(tracker.posesDropped(), 4u) << "three stale, one overtaken before a frame took it";
}

TEST_F(StreamedArTrackerTest, ACameraThatEndsOnItsOwnIsTheLostCubeSaidOnce) {
  ASSERT_TRUE(cube);
  ASSERT_TRUE(tracker.SetPicture(1280, 720, 1100, 1100, 640, 360));
  tracker.NewPicture();
  ASSERT_TRUE(tracker.Pose(PoseAt(1, 0.35f)));
  world.Step();
  ASSERT_EQ(cube->status(), ArTrackableStatus::Tracked);
  ASSERT_NE(tracker.cameraImage(), nullptr);

  // Capturing starts after the setup, so the single line expected below is the ending's own.
  engine::LogCapture log;
  tracker.Ended("the camera has stopped (its permission was taken back)");
  EXPECT_FALSE(tracker.Pose(PoseAt(2, 0.35f))) << "a late pose of an ended camera";
  // Several frames, because a warning repeated on each of them would show up in the line count.
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::NoPose);
  EXPECT_EQ(tracker.cameraImage(), nullptr) << "an ended camera shows no picture";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Camera: the camera has stopped (its permission was taken back); the cube is lost");
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);

  // The AR layer started again asks the camera again, and its poses count from the start.
  tracker.cameraDevice().Stop();
  world.Step();
  tracker.cameraDevice().Start();
  world.Step();
  EXPECT_EQ(starts, 2);
  // Frame 1 was already shown before the camera ended; it is taken again only because the restart
  // forgets the old numbering.
  EXPECT_TRUE(tracker.Pose(PoseAt(1, 0.4f)));
  world.Step();
  EXPECT_EQ(cube->status(), ArTrackableStatus::Tracked);
}

TEST_F(StreamedArTrackerTest, TheTorchIsTheCamerasAndRefusedWithAWarningWhereItHasNone) {
  engine::LogCapture log;
  EXPECT_FALSE(tracker.cameraDevice().SetFlashTorchMode(true));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AR camera torch: not supported by this camera (asked to switch it on)"));
  EXPECT_FALSE(tracker.cameraDevice().torchOn());
  hasTorch = true;
  EXPECT_TRUE(tracker.cameraDevice().SetFlashTorchMode(true));
  EXPECT_TRUE(tracker.cameraDevice().torchOn());
  EXPECT_TRUE(tracker.cameraDevice().SetFlashTorchMode(false));
  // The refused request is in the list too: the camera is asked each time, and its answer decides
  // the result.
  EXPECT_EQ(torchAsked, (std::vector<bool>{true, true, false}));
}

TEST_F(StreamedArTrackerTest, ThePictureHasTheCamerasProjectionAndNoPixels) {
  const struct {
    int width, height;
    double fx, fy;
    bool taken;
  } pictures[] = {{0, 720, 1000, 1000, false}, {1280, -1, 1000, 1000, false}, {1280, 720, 0, 1000, false},
                  {1280, 720, 1108.5, 1108.5, true}};
  // A size or focal length that is not positive is refused; only the last entry is kept.
  for (const auto& p : pictures)
    EXPECT_EQ(tracker.SetPicture(p.width, p.height, p.fx, p.fy, 640, 360), p.taken) << p.width << " x " << p.height;
  EXPECT_EQ(tracker.cameraImage(), nullptr) << "not before the video shows a picture";
  tracker.NewPicture();
  const engine::ArCameraImage* picture = tracker.cameraImage();
  ASSERT_NE(picture, nullptr);
  // With no pixels here, the front end writes the picture into the texture itself, as
  // CameraTexture::UpdateFrom allows.
  EXPECT_EQ(picture->pixels, nullptr);
  EXPECT_EQ(picture->width, 1280);
  EXPECT_DOUBLE_EQ(picture->focalX, 1108.5);
  EXPECT_EQ(picture->sequence, 1u);
  tracker.NewPicture();
  // The sequence must grow with each picture, since UpdateFrom skips writing one whose number it
  // already has.
  EXPECT_EQ(tracker.cameraImage()->sequence, 2u);
}

}  // namespace
}  // namespace frontend
