// Camera frames into one GPU texture, drawn back as the background shows them: every pixel format
// the tracker hands over, padded rows, and a frame already there not sent again.
#include "frontend/gl/camera_texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/render/draw_list.h"
#include "frontend/render/screenshot.h"

#include "tests/frontend/render/gl_scene.h"

namespace frontend {
namespace {

// The texture as drawn (with its channels), as RGBA bytes, top image row first (it is stored as it
// came). Drawn one texel to a pixel over the whole of a target its size, so every pixel is one
// texel's centre, and read back as a frame, bottom row first: the image's top row.
std::vector<uint8_t> Texels(const CameraTexture& texture) {
  RenderTarget target;
  EXPECT_TRUE(MakeRenderTarget(texture.width(), texture.height(), &target));
  QuadShader shader;
  std::string error;
  EXPECT_TRUE(shader.Build(&error)) << error;
  DrawList list;
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  glDisable(GL_BLEND);
  const engine::Vector3 corners[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  const engine::Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  list.Use(texture.name(), DepthMode::Off);
  list.Quad(corners, uv, engine::Color::white());
  list.Flush(shader, engine::Matrix4x4::identity(), texture.channels());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Frame frame = ReadFrame(target);
  DestroyRenderTarget(&target);
  return frame.rgba;
}

TEST(CameraTextureTest, EveryFormatArrivesPixelForPixel) {
  testing::GlScene s(16, 16);
  ASSERT_TRUE(s.ready);
  struct Case {
    const char* name;
    engine::ArImageFormat format;
    int bytesPerPixel, padding;
  };
  const Case cases[] = {
      {"gray", engine::ArImageFormat::Gray8, 1, 0},
      {"gray, rows padded to a word", engine::ArImageFormat::Gray8, 1, 3},
      {"BGR", engine::ArImageFormat::Bgr8, 3, 0},
      {"BGR, rows padded by a part of a pixel", engine::ArImageFormat::Bgr8, 3, 2},
      {"BGRA", engine::ArImageFormat::Bgra8, 4, 0},
  };
  for (const Case& c : cases) {
    const int width = 7, height = 5, rowBytes = width * c.bytesPerPixel + c.padding;
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * height, 0xEE);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < c.bytesPerPixel; ++k) pixels[y * rowBytes + x * c.bytesPerPixel + k] = uint8_t(y * 40 + x * 5 + k);
    engine::ArCameraImage image{pixels.data(), width, height, rowBytes, c.format, 1, 1, 1, 0, 0};
    CameraTexture texture;
    ASSERT_TRUE(texture.Update(image)) << c.name;
    std::vector<uint8_t> texels = Texels(texture);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t* source = &pixels[y * rowBytes + x * c.bytesPerPixel];
        const uint8_t* texel = &texels[(y * width + x) * 4];
        if (c.format == engine::ArImageFormat::Gray8) {
          ASSERT_EQ(texel[0], source[0]) << c.name << " at " << x << ", " << y;
          ASSERT_EQ(texel[1], source[0]) << c.name << ": gray shows as gray";
          ASSERT_EQ(texel[2], source[0]) << c.name;
        } else {
          // Drawn as RGB: the blue byte comes first in the frame.
          ASSERT_EQ(texel[0], source[2]) << c.name << " at " << x << ", " << y;
          ASSERT_EQ(texel[1], source[1]) << c.name;
          ASSERT_EQ(texel[2], source[0]) << c.name;
        }
        ASSERT_EQ(texel[3], 255) << c.name << ": a camera image is opaque";
      }
  }
}

TEST(CameraTextureTest, RefusesFramesThatDoNotHoldTheirPixels) {
  testing::GlScene s(16, 16);
  ASSERT_TRUE(s.ready);
  std::vector<uint8_t> pixels(64, 0);
  const engine::ArCameraImage bad[] = {
      {nullptr, 4, 4, 12, engine::ArImageFormat::Bgr8, 1, 1, 1, 0, 0},
      {pixels.data(), 0, 4, 12, engine::ArImageFormat::Bgr8, 1, 1, 1, 0, 0},
      {pixels.data(), 4, 4, 11, engine::ArImageFormat::Bgr8, 1, 1, 1, 0, 0},  // rows shorter than 4 pixels
  };
  CameraTexture texture;
  for (const auto& image : bad) EXPECT_FALSE(texture.Update(image));
  EXPECT_EQ(texture.uploads(), 0);
  EXPECT_EQ(texture.name(), 0u);
}

// A picture whose pixels the front end writes itself (the browser's video element): drawn as
// stored, written once per new picture, and a failed write keeps what was there.
TEST(CameraTextureTest, PicturesTheFrontEndWritesAreDrawnAsStoredOncePerPicture) {
  testing::GlScene s(16, 16);
  ASSERT_TRUE(s.ready);
  const int width = 6, height = 4;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? 255 : i * 3);
  int fills = 0;
  bool fillWorks = true;
  auto fill = [&] {
    ++fills;
    if (!fillWorks) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return true;
  };
  engine::ArCameraImage picture{nullptr, width, height, 0, engine::ArImageFormat::Bgra8, 1, 500, 500, 3, 2};
  CameraTexture texture;
  ASSERT_TRUE(texture.UpdateFrom(picture, fill));
  EXPECT_EQ(Texels(texture), rgba) << "the front end's RGBA is drawn as it is stored";
  ASSERT_TRUE(texture.UpdateFrom(picture, fill));
  EXPECT_EQ(fills, 1) << "the same picture is not written again";

  picture.sequence = 2;
  fillWorks = false;
  EXPECT_TRUE(texture.UpdateFrom(picture, fill)) << "the last picture still shows";
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(Texels(texture), rgba);
  fillWorks = true;
  ASSERT_TRUE(texture.UpdateFrom(picture, fill));
  EXPECT_EQ(fills, 3) << "a write that failed is tried again";

  CameraTexture empty;
  fillWorks = false;
  EXPECT_FALSE(empty.UpdateFrom(picture, fill)) << "nothing to show before a first picture";
  const engine::ArCameraImage noSize{nullptr, 0, 4, 0, engine::ArImageFormat::Bgra8, 3, 500, 500, 3, 2};
  EXPECT_FALSE(empty.UpdateFrom(noSize, fill));

  // Camera bytes after the front end's pictures are drawn in their own order again.
  std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3, 0);
  bgr[0] = 10, bgr[1] = 20, bgr[2] = 30;
  ASSERT_TRUE(texture.Update({bgr.data(), width, height, width * 3, engine::ArImageFormat::Bgr8, 9, 1, 1, 0, 0}));
  std::vector<uint8_t> texels = Texels(texture);
  EXPECT_EQ(texels[0], 30);
  EXPECT_EQ(texels[2], 10);
}

}  // namespace
}  // namespace frontend
