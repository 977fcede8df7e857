// The play command's window path as users run it: real processes, real PNG files.
#include "tools/play_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/assets/texture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"
#ifdef CUBESTORY_CAMERA_TRACKER
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/tracking/flenn_multi_target.h"
#include "desktop/front_end.h"
#include "desktop/tracker/camera_ar_tracker.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "frontend/tracker/cube_renderer.h"
#include "tools/headless/runner.h"
#endif

namespace {

test_support::CommandResult Play(const std::string& env, const std::string& args) {
  return test_support::RunCommand("cd " + std::string(CUBESTORY_SOURCE_DIR) + " && env " + env + " " +
                                  CUBESTORY_BINARY + " play " + args + " 2>&1");
}

std::shared_ptr<engine::Texture2D> ReadPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return engine::DecodeImage(bytes).asset;
}

// No display at all: SDL is left to find one and finds only its stand-ins. The leak checker's
// tracer crashes on the GL driver's thread state in a process started from here (the same run by
// hand checks clean, and the renderer's own tests run under it), so these processes go without it.
const std::string kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0";

TEST(PlayWindowTest, ScreenshotOfTheBundledStoryNeedsNoDisplay) {
  test_support::TempFolder tmp;
  struct Case {
    std::string device;
    int width, height;
  } cases[] = {{"", 1920, 1080}, {"--device 480x640", 480, 640}};
  for (const Case& c : cases) {
    auto shot = tmp.path() / ("shot" + std::to_string(c.width) + ".png");
    auto r = Play(kNoDisplay, "--frames 30 --data " + (tmp.path() / "data").string() + " " + c.device +
                                  " --screenshot " + shot.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("playing headless"), std::string::npos) << r.output;
    auto image = ReadPng(shot);
    ASSERT_TRUE(image) << shot;
    EXPECT_EQ(image->width(), c.width);
    EXPECT_EQ(image->height(), c.height);
    // The start page's picture takes a good part of the screen, not the black background.
    int drawn = 0;
    for (int y = 0; y < c.height; y += 4)
      for (int x = 0; x < c.width; x += 4) {
        engine::Color32 p = image->GetPixel(x, y);
        drawn += std::max({p.r, p.g, p.b}) > 40;
      }
    EXPECT_GT(drawn, c.width * c.height / 16 / 4) << c.device;
  }
}

TEST(PlayWindowTest, WithoutADisplayPlayRunsHeadlessAndSaysSo) {
  test_support::TempFolder tmp;
  auto r = Play(kNoDisplay, "--frames 3 --data " + tmp.path().string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("playing headless"), std::string::npos) << r.output;
}

TEST(PlayWindowTest, BadWindowOptionsAreUsageErrors) {
  test_support::TempFolder tmp;
  for (const std::string& args : {std::string("--device 0x100"), std::string("--device watch"),
                                  std::string("--device 100x"), "--headless --screenshot " + tmp.path().string() + "/a.png"}) {
    auto r = Play(kNoDisplay, "--frames 1 --data " + tmp.path().string() + " " + args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
  }
  auto r = Play(kNoDisplay, "--frames 1 --data " + tmp.path().string() + " --screenshot /no/such/folder/a.png");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("/no/such/folder/a.png"), std::string::npos) << r.output;
}

#ifdef CUBESTORY_CAMERA_TRACKER
// The camera image as the AR background, with a video file as the camera, in the SDK's own scene
// (tests/fixtures/sdk: the AR camera, the headset rig and the menu, little else drawn).

const std::filesystem::path kSdkScene = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/sdk";
const cv::Size kCameraSize{640, 480};  // 4:3, into 16:9 views and the 2:1 headset texture
// Where the cube stands before the camera (metres; x right, y down, z ahead), off the image centre.
const cv::Vec3d kCubePosition{0.05, -0.03, 0.3};

// The printed cube at rest, its picture coloured by place (blue grows to the right, green
// downwards, the cube's gray in red), so a crop, a stretch, a flip or swapped channels all show.
// Every frame is the same, so whichever one is showing, it is the first one read back.
struct CameraVideo {
  explicit CameraVideo(const std::filesystem::path& path) : path(path.string()) {
    std::string error;
    auto model = tracker::LoadCubeModel((kSdkScene / "resources/FlennCube.xml").string(), tracker::kDefaultEdgeMetres, error);
    EXPECT_TRUE(model) << error;
    tracker::CubeRenderer renderer(*model, tracker::CameraIntrinsics::FromFieldOfView(kCameraSize));
    cv::Mat gray = renderer.Render(std::pair{cv::Vec3d(0.4, 0.6, 0.1), kCubePosition});
    cv::Mat frame(kCameraSize, CV_8UC3);
    for (int y = 0; y < frame.rows; ++y)
      for (int x = 0; x < frame.cols; ++x)
        frame.at<cv::Vec3b>(y, x) = {uint8_t(x * 255 / (frame.cols - 1)), uint8_t(y * 255 / (frame.rows - 1)),
                                     gray.at<uint8_t>(y, x)};
    cv::VideoWriter writer(this->path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, kCameraSize, true);
    EXPECT_TRUE(writer.isOpened());
    for (int i = 0; i < 10; ++i) writer.write(frame);
    writer.release();
    cv::VideoCapture reader(this->path, cv::CAP_FFMPEG);
    EXPECT_TRUE(reader.read(decoded));
  }
  // The colour the camera saw at image point (x, y) (pixel centres at .5), as 0xRRGGBB.
  uint32_t At(double x, double y) const {
    cv::Mat patch;
    cv::getRectSubPix(decoded, {1, 1}, cv::Point2f(float(x - 0.5), float(y - 0.5)), patch);
    cv::Vec3b bgr = patch.at<cv::Vec3b>(0, 0);
    return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
  }
  std::string path;
  cv::Mat decoded;
};

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > tolerance) return false;
  return true;
}

// The share of a view's sample points (y up, as the frame reads) that show the camera image
// cropped to cover it: the largest window of the view's shape about the image centre.
template <class PixelAt>
// `shape` is the camera's: the view's own unless the picture is drawn for a differently shaped
// display (the headset texture, shown in square eyes).
double ShareShowingTheCamera(const CameraVideo& video, int width, int height, PixelAt pixelAt, double shape = 0) {
  if (shape <= 0) shape = double(width) / height;
  double cropW = std::min<double>(kCameraSize.width, kCameraSize.height * shape), cropH = cropW / shape;
  double x0 = (kCameraSize.width - cropW) / 2, y0 = (kCameraSize.height - cropH) / 2;
  int samples = 0, matches = 0;
  for (int sy = 3; sy < height; sy += height / 23)
    for (int sx = 3; sx < width; sx += width / 31) {
      double ix = x0 + (sx + 0.5) / width * cropW, iy = y0 + (1 - (sy + 0.5) / height) * cropH;
      ++samples;
      matches += Near(pixelAt(sx, sy), video.At(ix, iy), 24);
    }
  return double(matches) / samples;
}

const char* kLandscape = "device: {width: 640, height: 360, dpi: 160, orientation: landscapeLeft, "
                         "model: \"Pixel 7\", platform: android}\nnetwork: {reachable: false}\n";

// As a user runs it: `play --camera VIDEO --screenshot`. With the camera granted the fullscreen
// view shows the video behind the scene, cropped top and bottom (4:3 into 16:9); with it denied
// the AR layer never starts and nothing of the video shows. The torch from the SDK menu is one
// warning line.
TEST(PlayWindowTest, CameraVideoIsTheFullscreenBackgroundOnlyOnceTheCameraRuns) {
  test_support::TempFolder tmp;
  CameraVideo video(tmp.path() / "camera.avi");
  for (bool granted : {true, false}) {
    std::string name = granted ? "granted" : "denied";
    std::ofstream(tmp.path() / (name + ".yaml"))
        << kLandscape << "permissions: {CAMERA: " << name << "}\n"
        << "events:\n  - {at: 0.3, click: {object: SDKCanvas/MenuPanel/Slot0/Flashlight}}\n";
    auto shot = tmp.path() / (name + ".png");
    auto log = tmp.path() / (name + ".log");
    auto r = Play(kNoDisplay, "--content " + kSdkScene.string() + " --data " + (tmp.path() / name).string() +
                                  " --script " + (tmp.path() / (name + ".yaml")).string() + " --frames 40 --camera " +
                                  video.path + " --screenshot " + shot.string() + " --log " + log.string());
    ASSERT_EQ(r.status, 0) << r.output;
    auto image = ReadPng(shot);
    ASSERT_TRUE(image) << shot;
    ASSERT_EQ(image->width(), 640);
    ASSERT_EQ(image->height(), 360);
    double share = ShareShowingTheCamera(video, 640, 360, [&](int x, int y) {
      engine::Color32 p = image->GetPixel(x, y);
      return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
    });
    std::ifstream in(log);
    std::string logText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (granted) {
      // The menu corners, the reticle and the gaze button stand in front of some of it.
      EXPECT_GT(share, 0.85) << shot;
      EXPECT_NE(logText.find("warning\tAR camera torch: not supported by this camera (asked to switch it on)"),
                std::string::npos) << logText;
    } else {
      EXPECT_LT(share, 0.05) << shot;
    }
  }
}

// The run's own driver, as play's window driver is, with the front end in reach to read the
// headset view's render texture back.
class CameraDriver final : public tools::FrameDriver {
 public:
  CameraDriver(desktop::FrontEndOptions options, std::unique_ptr<engine::ArTracker> tracker)
      : options_(std::move(options)), tracker_(std::move(tracker)) {}
  bool Start(engine::World& world, engine::Platform& platform, std::string* error) override {
    platform.SetArTracker(std::move(tracker_));
    return frontEnd.Start(world, platform, options_, error);
  }
  bool BeginFrame(float* deltaTime) override { return frontEnd.BeginFrame(deltaTime); }
  void EndFrame() override { frontEnd.EndFrame(); }
  bool Finish(std::string* error) override { return frontEnd.Finish(error); }
  bool runsUntilClosed() const override { return false; }
  desktop::FrontEnd frontEnd;

 private:
  desktop::FrontEndOptions options_;
  std::unique_ptr<engine::ArTracker> tracker_;
};

// Switched to the headset view in landscape: the main camera draws into the 1488 x 750 render
// texture, and the video lands there (rows cropped, 4:3 into about 2:1), with the camera's field
// of view that the crop spans, so the tracking hub's content is drawn where the real cube is.
TEST(PlayWindowTest, CameraVideoIsDrawnIntoTheHeadsetRenderTexture) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  FlennCube::FlennCubeSDK::ResetStaticState();
  test_support::TempFolder tmp;
  CameraVideo video(tmp.path() / "camera.avi");
  std::string error;
  auto model = tracker::LoadCubeModel((kSdkScene / "resources/FlennCube.xml").string(), tracker::kDefaultEdgeMetres, error);
  ASSERT_TRUE(model) << error;
  auto source = tracker::OpenFrameSource(video.path, 30, error);
  ASSERT_TRUE(source) << error;
  const auto intrinsics = tracker::CameraIntrinsics::FromFieldOfView(kCameraSize);
  desktop::FrontEndOptions options;
  options.screenshot = (tmp.path() / "headset.png").string();
  CameraDriver driver(options, std::make_unique<tracker::CameraArTracker>(
                                   *model, intrinsics, model->datasetEdge / model->edge, std::move(source)));
  std::ofstream(tmp.path() / "run.yaml") << kLandscape << "permissions: {CAMERA: granted}\nstop: {seconds: 1.5}\n"
                                         << "events:\n  - {at: 0.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}\n";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = kSdkScene.string();
  o.data = (tmp.path() / "data").string();
  o.script = (tmp.path() / "run.yaml").string();
  o.transcript = &transcript;
  o.errors = &errors;
  o.driver = &driver;
  frontend::Frame texture;
  float fieldOfView = 0, shape = 0;
  std::optional<engine::Vector3> content;  // where the scene draws the hub's content, in texture pixels
  o.observe = [&](engine::World& world) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !camera->targetTexture) return;
    texture = driver.frontEnd.ReadTexture(camera->targetTexture);
    fieldOfView = camera->fieldOfView;
    shape = camera->aspect();
    FlennMultiTarget* hub = FlennMultiTarget::instance();
    world.ForEachObject([&](engine::GameObject& go) {
      if (go.name() == "ARContent" && hub && hub->isTracking())
        content = camera->WorldToScreenPoint(go.transform()->position());
    });
  };
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  ASSERT_EQ(texture.width, 1488) << "the camera never drew into the headset texture";
  ASSERT_EQ(texture.height, 750);
  // The eyes of the scene's lens are square: the picture is drawn square, stretched across the
  // 2:1 texture, and each eye's square mesh gives it back its shape.
  EXPECT_FLOAT_EQ(shape, 1.0f);
  EXPECT_GT(ShareShowingTheCamera(
                video, texture.width, texture.height, [&](int x, int y) { return texture.Pixel(x, y) >> 8; }, shape),
            0.85);
  // The crop is the largest square of the camera's 640 x 480, at its focal length.
  const double cropW = std::min<double>(kCameraSize.width, kCameraSize.height * shape), rows = cropW / shape;
  EXPECT_NEAR(fieldOfView, 2 * std::atan(rows / 2 / intrinsics.matrix(1, 1)) * 180 / std::numbers::pi, 0.01);
  std::string lines;
  for (const auto& l : run.log()) lines += std::to_string(l.frame) + " " + l.level + " " + l.text + "\n";
  ASSERT_TRUE(content) << "the cube was never tracked\n" << lines;
  // The cube's centre in the camera image, then in the texture through the crop.
  double u = intrinsics.matrix(0, 2) + intrinsics.matrix(0, 0) * kCubePosition[0] / kCubePosition[2];
  double v = intrinsics.matrix(1, 2) + intrinsics.matrix(1, 1) * kCubePosition[1] / kCubePosition[2];
  const double left = (kCameraSize.width - cropW) / 2, top = (kCameraSize.height - rows) / 2;
  EXPECT_NEAR(content->x, (u - left) / cropW * 1488, 3);
  EXPECT_NEAR(content->y, 750 - (v - top) / rows * 750, 3);
}
#endif

}  // namespace
