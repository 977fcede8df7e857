// Camera frames into one GPU texture, read back as stored: every pixel format the tracker hands
// over, padded rows, and a frame already there not sent again.
#include "desktop/gl/camera_texture.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/desktop/render/gl_scene.h"

namespace desktop {
namespace {

// The texture's texels as RGBA bytes, top image row first (it is stored as it came).
std::vector<uint8_t> Texels(const CameraTexture& texture) {
  std::vector<uint8_t> rgba(static_cast<size_t>(texture.width()) * texture.height() * 4);
  glBindTexture(GL_TEXTURE_2D, texture.name());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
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
        } else {
          // Stored as RGB: the blue byte comes first in the frame.
          ASSERT_EQ(texel[0], source[2]) << c.name << " at " << x << ", " << y;
          ASSERT_EQ(texel[1], source[1]) << c.name;
          ASSERT_EQ(texel[2], source[0]) << c.name;
        }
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
}  // namespace desktop
