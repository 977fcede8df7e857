// The AR background in real offscreen GL frames: the camera image fills the AR camera's view at
// its own aspect (cropped, never stretched), in the screen and in a target texture alike, the
// scene draws over it, and the camera's field of view agrees with the image's projection.
#include "frontend/render/camera_background.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/platform/ar/ar_camera.h"
#include "tests/frontend/render/gl_scene.h"

namespace frontend {
namespace {

using engine::Vector3;
using testing::GlScene;
using testing::Rgba;

constexpr int kBlue = 200;

// A camera frame whose pixels say where they are: red grows left to right, green top to bottom,
// blue is fixed (so swapped colour channels show). BGR rows, top row first.
struct TestImage {
  TestImage(int width, int height, double focal, double cx, double cy, int padding = 0) {
    image.width = width;
    image.height = height;
    image.rowBytes = width * 3 + padding;
    pixels.assign(static_cast<size_t>(image.rowBytes) * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &pixels[static_cast<size_t>(y) * image.rowBytes + x * 3];
        p[0] = kBlue;
        p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
        p[2] = static_cast<uint8_t>(x * 255 / (width - 1));
      }
    image.pixels = pixels.data();
    image.format = engine::ArImageFormat::Bgr8;
    image.sequence = 1;
    image.focalX = image.focalY = focal;
    image.principalX = cx;
    image.principalY = cy;
  }
  std::vector<uint8_t> pixels;
  engine::ArCameraImage image;
};

// The colour the image has at image pixel (x, y), as TestImage encodes it.
uint32_t Expected(const TestImage& t, double x, double y) {
  int r = static_cast<int>(std::lround(std::clamp(x - 0.5, 0.0, t.image.width - 1.0) * 255 / (t.image.width - 1)));
  int g = static_cast<int>(std::lround(std::clamp(y - 0.5, 0.0, t.image.height - 1.0) * 255 / (t.image.height - 1)));
  return Rgba(r, g, kBlue);
}

// Channels within `tolerance` of each other (sampling between texels blends neighbours).
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 4) {
  for (int shift : {24, 16, 8, 0}) {
    int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
    if (std::abs(a - e) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// Every few pixels of a w x h view show the image point the fit puts there (y of the view up).
void ExpectImageFills(const Frame& f, const TestImage& t, const BackgroundFit& fit, const char* where) {
  for (int sy = 2; sy < f.height; sy += 9)
    for (int sx = 2; sx < f.width; sx += 11) {
      double ix = fit.x + (sx + 0.5) / f.width * fit.width;
      double iy = fit.y + (1 - (sy + 0.5) / f.height) * fit.height;
      ASSERT_TRUE(Near(f.Pixel(sx, sy), Expected(t, ix, iy))) << where << " at (" << sx << ", " << sy << ")";
    }
}

engine::Camera* MakeArCamera(GlScene& s) {
  engine::Camera* camera = s.MakeCamera({0, 0, 0});
  camera->gameObject()->AddComponent<engine::ArCamera>();
  return camera;
}

TEST(CameraBackgroundTest, FitCoversTheViewAtTheImageAspect) {
  struct Case {
    const char* name;
    int width, height;
    double fx, fy, cx, cy;
    int viewWidth, viewHeight;
    double x, y, cropWidth, cropHeight;
  };
  const Case cases[] = {
      {"same shape: all of it", 1280, 720, 1000, 1000, 640, 360, 1920, 1080, 0, 0, 1280, 720},
      {"wider view (headset texture): rows cropped", 1280, 720, 1000, 1000, 640, 360, 1488, 750, 0,
       360 - 1280.0 * 750 / 1488 / 2, 1280, 1280.0 * 750 / 1488},
      {"portrait view: columns cropped", 1280, 720, 1000, 1000, 640, 360, 540, 960, 640 - 405.0 / 2, 0, 405, 720},
      {"principal point off centre: window centred on it", 1280, 720, 1000, 1000, 700, 360, 1280, 720, 120,
       360 - 652.5 / 2, 1160, 652.5},
      {"principal point in a corner: taken as the centre", 1280, 720, 1000, 1000, 100, 50, 1280, 720, 0, 0, 1280, 720},
      {"pixels twice as wide as tall", 1280, 720, 2000, 1000, 640, 360, 1280, 720, 0, 180, 1280, 360},
  };
  for (const Case& c : cases) {
    engine::ArCameraImage image;
    image.width = c.width, image.height = c.height;
    image.focalX = c.fx, image.focalY = c.fy, image.principalX = c.cx, image.principalY = c.cy;
    BackgroundFit fit;
    ASSERT_TRUE(FitBackground(image, c.viewWidth, c.viewHeight, &fit)) << c.name;
    EXPECT_NEAR(fit.x, c.x, 1e-6) << c.name;
    EXPECT_NEAR(fit.y, c.y, 1e-6) << c.name;
    EXPECT_NEAR(fit.width, c.cropWidth, 1e-6) << c.name;
    EXPECT_NEAR(fit.height, c.cropHeight, 1e-6) << c.name;
    EXPECT_NEAR(std::tan(fit.fieldOfView * std::numbers::pi / 360) * c.fy, fit.height / 2, 1e-3) << c.name;
  }
  engine::ArCameraImage image;
  image.width = 640, image.height = 480, image.focalX = image.focalY = 500;
  BackgroundFit fit;
  EXPECT_FALSE(FitBackground(image, 0, 100, &fit)) << "a view of no pixels";
  image.focalY = 0;
  EXPECT_FALSE(FitBackground(image, 100, 100, &fit)) << "no focal length";
}

TEST(CameraBackgroundTest, FullscreenViewShowsTheImageBehindTheScene) {
  GlScene s(200, 160);
  ASSERT_TRUE(s.ready);
  TestImage t(160, 90, 150, 80, 45);  // 16:9 into a 5:4 screen: the sides are cropped
  s.renderer.background().SetSource([&] { return &t.image; });
  engine::Camera* camera = MakeArCamera(s);
  Frame f = s.Draw();
  BackgroundFit fit;
  ASSERT_TRUE(FitBackground(t.image, 200, 160, &fit));
  EXPECT_NEAR(fit.width / fit.height, 200.0 / 160, 1e-9) << "no stretching";
  ExpectImageFills(f, t, fit, "screen");
  EXPECT_FLOAT_EQ(camera->fieldOfView, fit.fieldOfView);

  // The scene stands in front of the picture.
  s.MakeSprite("Red", {255, 0, 0, 255}, {0, 0, 5});
  f = s.Draw();
  EXPECT_EQ(f.Pixel(100, 80), Rgba(255, 0, 0));
  EXPECT_TRUE(Near(f.Pixel(3, 3), Expected(t, fit.x + 3.5 / 200 * fit.width, fit.y + (1 - 3.5 / 160) * fit.height)));
}

TEST(CameraBackgroundTest, HeadsetViewDrawsTheImageIntoTheRenderTexture) {
  GlScene s(200, 160);
  ASSERT_TRUE(s.ready);
  TestImage t(160, 90, 150, 80, 45);  // 16:9 into a 2:1 texture: top and bottom are cropped
  s.renderer.background().SetSource([&] { return &t.image; });
  engine::Camera* camera = MakeArCamera(s);
  camera->targetTexture = std::make_shared<engine::RenderTexture>(150, 75, 24, engine::RenderTextureFormat::ARGB32);
  Frame screen = s.Draw();
  Frame texture = ReadFrame(s.renderer.textures().Target(camera->targetTexture));
  ASSERT_EQ(texture.width, 150);
  BackgroundFit fit;
  ASSERT_TRUE(FitBackground(t.image, 150, 75, &fit));
  EXPECT_LT(fit.height, 90);
  ExpectImageFills(texture, t, fit, "render texture");
  EXPECT_FLOAT_EQ(camera->fieldOfView, fit.fieldOfView);
  EXPECT_EQ(screen.Pixel(100, 80), Rgba(0, 0, 0)) << "nothing of the camera on the screen itself";
}

// A point in front of the camera lands on the same screen pixel whether the real camera images it
// (through its projection and the crop) or the scene camera draws it: the story stands on the cube.
TEST(CameraBackgroundTest, SceneCameraProjectsLikeTheRealCamera) {
  GlScene s(200, 160);
  ASSERT_TRUE(s.ready);
  for (double cx : {80.0, 86.0}) {
    TestImage t(160, 90, 150, cx, 47);
    s.renderer.background().SetSource([&] { return &t.image; });
    engine::Camera* camera = MakeArCamera(s);
    s.Draw();
    BackgroundFit fit;
    ASSERT_TRUE(FitBackground(t.image, 200, 160, &fit));
    for (Vector3 p : {Vector3{0, 0, 1}, Vector3{0.12f, 0.05f, 1}, Vector3{-0.2f, -0.1f, 2}}) {
      // Image pixels have y down; the scene's y is up.
      double u = cx + t.image.focalX * p.x / p.z, v = t.image.principalY - t.image.focalY * p.y / p.z;
      double sx = (u - fit.x) / fit.width * 200, sy = (1 - (v - fit.y) / fit.height) * 160;
      Vector3 drawn = camera->WorldToScreenPoint(p);
      EXPECT_NEAR(drawn.x, sx, 0.05) << "cx " << cx;
      EXPECT_NEAR(drawn.y, sy, 0.05) << "cx " << cx;
    }
    s.world.DestroyImmediate(camera->gameObject());
  }
}

TEST(CameraBackgroundTest, NoBackgroundWithoutAnImageOrAnArCamera) {
  struct Case {
    const char* name;
    bool image, arCamera, arEnabled;
  };
  const Case cases[] = {
      {"camera off (no image)", false, true, true},
      {"no AR camera (2D mode)", true, false, false},
      {"AR camera disabled", true, true, false},
  };
  for (const Case& c : cases) {
    GlScene s(120, 90);
    ASSERT_TRUE(s.ready);
    TestImage t(64, 36, 60, 32, 18);
    s.renderer.background().SetSource([&] { return c.image ? &t.image : nullptr; });
    engine::Camera* camera = s.MakeCamera({0, 0, 0});
    camera->backgroundColor = engine::Color(0, 0, 1, 1);
    if (c.arCamera) camera->gameObject()->AddComponent<engine::ArCamera>()->SetEnabled(c.arEnabled);
    Frame f = s.Draw();
    EXPECT_EQ(f.Pixel(60, 45), Rgba(0, 0, 255)) << c.name;
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << c.name;
  }
}

TEST(CameraBackgroundTest, TheSceneGetsItsFieldOfViewBackWhenTheCameraStops) {
  GlScene s(120, 90);
  ASSERT_TRUE(s.ready);
  TestImage t(64, 36, 40, 32, 18);
  bool on = true;
  s.renderer.background().SetSource([&] { return on ? &t.image : nullptr; });
  engine::Camera* camera = MakeArCamera(s);
  camera->fieldOfView = 35;
  s.Draw();
  EXPECT_NE(camera->fieldOfView, 35);
  on = false;
  s.Draw();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 35);

  // A field of view the scene sets while the image shows is the one it gets back.
  on = true;
  s.Draw();
  camera->fieldOfView = 50;
  s.Draw();
  on = false;
  s.Draw();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
}

TEST(CameraBackgroundTest, FramesReuseOneTextureAndUnchangedFramesAreNotSentAgain) {
  GlScene s(120, 90);
  ASSERT_TRUE(s.ready);
  TestImage t(64, 36, 60, 32, 18);
  TestImage larger(96, 54, 90, 48, 27);
  engine::ArCameraImage* shown = &t.image;
  s.renderer.background().SetSource([&] { return shown; });
  MakeArCamera(s);
  const CameraTexture& texture = s.renderer.background().texture();
  for (int frame = 1; frame <= 5; ++frame) {
    t.image.sequence = static_cast<uint64_t>(frame);
    s.Draw();
  }
  s.Draw();  // the same frame again
  EXPECT_EQ(texture.allocations(), 1);
  EXPECT_EQ(texture.uploads(), 5);
  shown = &larger.image;
  s.Draw();
  EXPECT_EQ(texture.allocations(), 2) << "a new size needs new storage";
  EXPECT_EQ(texture.width(), 96);
}

}  // namespace
}  // namespace frontend
