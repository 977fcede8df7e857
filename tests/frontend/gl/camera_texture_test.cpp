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

}  // namespace
}  // namespace frontend
