// The camera tracker behind the engine's AR tracker interface, fed from a video file the test
// renders: the cube's trackable follows the video in, out of view and back.
#include "desktop/tracker/camera_ar_tracker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <opencv2/calib3d.hpp>
#include <opencv2/videoio.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/ar/ar_camera.h"
#include "engine/platform/ar/ar_trackable.h"
#include "frontend/tracker/cube_renderer.h"
#include "tests/support/temp_folder.h"

namespace tracker {
namespace {

using engine::ArTrackableStatus;

// Both the cube model that is drawn and the dataset that is loaded into the tracker come from this
// one file, so the picture and the trackable describe the same cube.
const std::string kDataset = std::string(CUBESTORY_SOURCE_DIR) + "/content/resources/FlennCube.xml";

// Holds the cube model, lens and position that the renderer and the tracker share, so a pose found
// in the video can be compared with the one it was drawn from. The tracking tests write a video,
// open it as a frame source, move that into a tracker, hook the tracker into the world's
// PlatformEvents phase and then step the world.
class CameraArTrackerTest : public ::testing::Test {
 protected:
  CameraArTrackerTest() {
    std::string error;
    model = *LoadCubeModel(kDataset, kDefaultEdgeMetres, error);
  }

  // In view for `in` frames, out for `out`, back for `back`: an MJPEG video at 10 frames a second.
  std::string WriteVideo(int in, int out, int back) {
    std::string path = dir.Path("cube.avi");
    // The last argument asks for single-channel gray frames. The size given here has to match the
    // rendered pictures, as OpenCV's writer does not accept frames of another size.
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                           camera.imageSize, false);
    // An ASSERT cannot be used here, because it returns without a value and this method returns
    // the path.
    EXPECT_TRUE(writer.isOpened());
    CubeRenderer renderer(model, camera);
    for (int i = 0; i < in + out + back; ++i) {
      // With 8, 8, 8 the cube shows in frames 0 to 7 and 16 to 23, and is absent from 8 to 15.
      bool inView = i < in || i >= in + out;
      // The cube turns slightly from frame to frame, its second component going from 0.6 to 0.83
      // over 24 frames, while its position stays fixed so that one truth serves the whole video.
      cv::Vec3d rvec(0.4, 0.6 + 0.01 * i, 0.1);
      writer.write(renderer.Render(inView ? std::optional(std::pair{rvec, truthPosition}) : std::nullopt,
                                   {0.6, 2, unsigned(i + 1), {}}));
    }
    // The writer is destroyed on return, which finishes the file, so the caller can open the path
    // at once.
    return path;
  }

  CubeModel model;
  CameraIntrinsics camera = CameraIntrinsics::FromFieldOfView({640, 360});
  // Metres in OpenCV's camera axes, where y points down and z ahead: -0.02 is above the camera's
  // axis.
  cv::Vec3d truthPosition{0.03, -0.02, 0.35};
  test_support::TempFolder dir;
};

TEST_F(CameraArTrackerTest, TheCubeTrackableFollowsARenderedVideo) {
  std::string error;
  auto source = OpenFrameSource(WriteVideo(8, 8, 8), 0, error);
  ASSERT_TRUE(source) << error;
  // Scene units of the bundled dataset: one unit per cube edge.
  CameraArTracker tracker(model, camera, 1 / kDefaultEdgeMetres, std::move(source));

  engine::World world;
  // The tracker does its work inside world.Step through this hook. It is captured by reference, so
  // it is declared before the world and outlives it.
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
  engine::GameObject* cameraObject = world.CreateGameObject("ARCamera");
  cameraObject->AddComponent<engine::ArCamera>();
  test_support::WriteFileBytes(dir.Path("Set.dat"), "");
  tracker.Init();
  world.Step();
  world.Step();
  engine::ArDataSet* set = tracker.objectTracker().CreateDataSet();
  ASSERT_TRUE(set->Load(kDataset, dir.Path("Set.dat")));
  ASSERT_TRUE(tracker.objectTracker().ActivateDataSet(set));
  ASSERT_TRUE(tracker.objectTracker().Start());
  ASSERT_EQ(set->trackables().size(), 1u);
  engine::ArTrackable* cube = set->trackables()[0];

  // Step the app until the video has ended, noting each camera frame's status as the app saw it.
  std::vector<ArTrackableStatus> seen;
  std::optional<engine::Vector3> firstPosition;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  uint64_t processed = 0;
  // 24 is the 8 + 8 + 8 frames of the video. The deadline ends the loop if fewer are ever seen.
  while (std::chrono::steady_clock::now() < deadline && seen.size() < 24) {
    world.Step();
    // The world steps more often than camera frames arrive, so a status is noted only when the
    // count has moved. Several frames passing within one step would leave a single entry.
    if (tracker.framesProcessed() != processed) {
      processed = tracker.framesProcessed();
      seen.push_back(cube->status());
      if (!firstPosition && cube->status() == ArTrackableStatus::Tracked)
        firstPosition = cube->transform()->position();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Leaves room for up to 8 of the 24 frames to go unnoticed.
  ASSERT_GE(seen.size(), 16u);
  EXPECT_EQ(seen.front(), ArTrackableStatus::Tracked);
  EXPECT_EQ(seen.back(), ArTrackableStatus::Tracked);
  // Since the first and last entries are Tracked, a NoPose found here must lie between them.
  EXPECT_NE(std::find(seen.begin(), seen.end(), ArTrackableStatus::NoPose), seen.end());
  // The pose is in scene units, y up: the cube stood right of, above and ahead of the camera.
  ASSERT_TRUE(firstPosition);
  EXPECT_NEAR(firstPosition->x, 0.03f / kDefaultEdgeMetres, 0.1);
  // The sign flips between the two systems: -0.02 m with y down becomes +0.02 m with y up, then is
  // divided by the edge length to give scene units.
  EXPECT_NEAR(firstPosition->y, 0.02f / kDefaultEdgeMetres, 0.1);
  EXPECT_NEAR(firstPosition->z, 0.35f / kDefaultEdgeMetres, 0.2);
}

// Each change of the cube's status is one line of the log, saying why when there is no pose.
TEST_F(CameraArTrackerTest, StatusChangesAreLoggedOnce) {
  std::string error;
  auto source = OpenFrameSource(WriteVideo(6, 6, 6), 0, error);
  ASSERT_TRUE(source) << error;
  CameraArTracker tracker(model, camera, 1 / kDefaultEdgeMetres, std::move(source));
  engine::World world;
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
  world.CreateGameObject("ARCamera")->AddComponent<engine::ArCamera>();
  // Capturing starts before Init, so the first status line cannot be missed.
  engine::LogCapture log;
  tracker.Init();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && tracker.framesProcessed() < 18) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::vector<std::string> lines;
  // Searching from index 16 skips the colon after "tracker" and finds the one after the frame
  // number: "Camera tracker: frame 7: held (no marker)" is cut to "held (no marker)".
  for (const auto& line : log.lines())
    if (line.text.rfind("Camera tracker: frame ", 0) == 0) lines.push_back(line.text.substr(line.text.find(": ", 16) + 2));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("tracked (", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" m; "), std::string::npos) << lines[0];
  // Losing sight of the marker does not drop the pose at once: the status passes through held
  // before it becomes lost.
  EXPECT_EQ(lines[1], "held (no marker)");
  EXPECT_EQ(lines[2], "lost (no marker)");
  EXPECT_EQ(lines[3].rfind("tracked (", 0), 0u) << lines[3];
}

// The frame the tracker has just tracked is the AR background, with the projection it was
// tracked with; there is none before the camera runs or after it stops.
TEST_F(CameraArTrackerTest, TheTrackedFrameIsTheBackgroundWhileTheCameraRuns) {
  std::string error;
  auto source = OpenFrameSource(WriteVideo(30, 0, 0), 0, error);
  ASSERT_TRUE(source) << error;
  CameraArTracker tracker(model, camera, 1 / kDefaultEdgeMetres, std::move(source));
  engine::World world;
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
  auto* arCamera = world.CreateGameObject("ARCamera")->AddComponent<engine::ArCamera>();
  EXPECT_EQ(tracker.cameraImage(), nullptr);
  tracker.Init();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && tracker.framesProcessed() < 3) {
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const engine::ArCameraImage* image = tracker.cameraImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 360);
  // The image points into the tracker's own latest picture instead of holding a copy, so its
  // pixels must not be used once that picture is replaced.
  EXPECT_EQ(image->pixels, tracker.latestImage().data);
  EXPECT_EQ(image->sequence, tracker.framesProcessed());
  // Rows may be padded, so this is a lower bound: 640 bytes for gray, 1920 for three-byte pixels.
  EXPECT_GE(image->rowBytes, image->width * (image->format == engine::ArImageFormat::Gray8 ? 1 : 3));
  // The lens values are expected unscaled because the video has the very size the lens was made
  // for.
  EXPECT_DOUBLE_EQ(image->focalY, camera.matrix(1, 1));
  EXPECT_DOUBLE_EQ(image->principalX, camera.matrix(0, 2));
  EXPECT_DOUBLE_EQ(image->principalY, camera.matrix(1, 2));

  arCamera->SetEnabled(false);  // 2D mode: the camera stops
  world.Step();
  world.Step();
  EXPECT_EQ(tracker.cameraImage(), nullptr);
  arCamera->SetEnabled(true);
  world.Step();
  // One step after the restart the old picture must not come back, even though frames were tracked
  // before the stop.
  EXPECT_EQ(tracker.cameraImage(), nullptr) << "a restarted camera shows no picture from before its stop";
}

// The desktop camera has no torch: each request is one warning line, however many frames follow.
TEST_F(CameraArTrackerTest, TorchRequestsAreLoggedAsUnsupported) {
  std::string error;
  auto source = OpenFrameSource(WriteVideo(5, 0, 0), 0, error);
  ASSERT_TRUE(source) << error;
  CameraArTracker tracker(model, camera, 1 / kDefaultEdgeMetres, std::move(source));
  engine::World world;
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
  world.CreateGameObject("ARCamera")->AddComponent<engine::ArCamera>();
  tracker.Init();
  for (int i = 0; i < 3; ++i) world.Step();
  ASSERT_TRUE(tracker.cameraDevice().isRunning());
  engine::LogCapture log;
  EXPECT_FALSE(tracker.cameraDevice().SetFlashTorchMode(true));
  // Ten more frames follow each request to show that the warning belongs to the request and is not
  // repeated per frame.
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_FALSE(tracker.cameraDevice().SetFlashTorchMode(false));
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_FALSE(tracker.cameraDevice().torchOn());
  std::vector<std::string> torch;
  for (const auto& line : log.lines())
    if (line.text.find("torch") != std::string::npos) {
      EXPECT_EQ(line.level, engine::LogLevel::Warning);
      torch.push_back(line.text);
    }
  // Comparing the whole list checks the order and also that no further torch line was logged.
  EXPECT_EQ(torch, (std::vector<std::string>{
                       "AR camera torch: not supported by this camera (asked to switch it on)",
                       "AR camera torch: not supported by this camera (asked to switch it off)"}));
}

// The app's dataset loader waits for the tracker's start: each camera start is announced once.
TEST_F(CameraArTrackerTest, CameraStartsAreAnnouncedToTheApp) {
  std::string error;
  auto source = OpenFrameSource(WriteVideo(30, 0, 0), 0, error);
  ASSERT_TRUE(source) << error;
  CameraArTracker tracker(model, camera, 1 / kDefaultEdgeMetres, std::move(source));
  int starts = 0;
  // Added before Init, so the first start is counted too.
  tracker.onStarted.Add(&starts, [&starts] { ++starts; });
  engine::World world;
  world.AddFrameHook(engine::FramePhase::PlatformEvents, [&] { tracker.OnPlatformEvents(world.deltaTime()); });
  auto* arCamera = world.CreateGameObject("ARCamera")->AddComponent<engine::ArCamera>();
  tracker.Init();
  for (int i = 0; i < 4; ++i) world.Step();
  EXPECT_TRUE(tracker.isStarted());
  EXPECT_EQ(starts, 1);
  arCamera->SetEnabled(false);
  // This step lets the tracker run once with the camera off, so that enabling it again is a second
  // start.
  world.Step();
  arCamera->SetEnabled(true);
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_EQ(starts, 2);
}

TEST_F(CameraArTrackerTest, SourcesThatCannotBeOpenedSayWhy) {
  // The folder exists and holds a file, just no image, which sets this case apart from a path that
  // is missing.
  std::filesystem::create_directories(dir.path() / "empty");
  test_support::WriteFileBytes(dir.path() / "empty/readme.txt", "no images here");
  test_support::WriteFileBytes(dir.Path("not-a-video.avi"), "garbage");
  struct Case { std::string spec, message; };
  const Case cases[] = {
      {dir.Path("missing.avi"), "no such camera, video file or image folder"},
      {dir.Path("empty"), "holds no PNG or JPEG images"},
      {dir.Path("not-a-video.avi"), "not a video this build can read"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Failure is a null source with the reason in `error`, and each kind of failure has its own
    // message.
    EXPECT_EQ(OpenFrameSource(c.spec, 30, error), nullptr) << c.spec;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace tracker
