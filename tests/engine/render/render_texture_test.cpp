/*
 * Checks what a render texture does with its requested width, height and depth: a request in range
 * is kept without a word, while one out of range is replaced by a usable value and reported. A
 * LogCapture is made before each texture, because the lines it has to collect are logged while the
 * texture is constructed.
 */
#include "engine/render/render_texture.h"

#include <gtest/gtest.h>

#include "engine/assets/texture.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(RenderTextureTest, KeepsASoundRequestAsGiven) {
  LogCapture log;
  RenderTexture texture(1488, 750, 24);
  EXPECT_EQ(texture.width(), 1488);
  EXPECT_EQ(texture.height(), 750);
  EXPECT_EQ(texture.depth(), 24);
  EXPECT_EQ(texture.format(), RenderTextureFormat::ARGB32);
  EXPECT_EQ(texture.TypeName(), "RenderTexture");
  EXPECT_TRUE(log.lines().empty());
}

TEST(RenderTextureTest, OutOfRangeRequestsAreHeldToUsableValuesAndReported) {
  struct Case {
    int width, height, depth;
    int expectWidth, expectHeight, expectDepth;
    const char* warning;
  };
  // Each case breaks one argument only, since the loop demands exactly one warning per texture.
  // Depth 20 is held to 16 and -1 to 0.
  for (const Case& c : {Case{0, 10, 24, 1, 10, 24, "RenderTexture width 0 is outside 1..16384; using 1"},
                        Case{10, -5, 16, 10, 1, 16, "height -5"},
                        Case{100000, 10, 0, kMaxTextureDimension, 10, 0, "width 100000"},
                        Case{10, 10, 20, 10, 10, 16, "depth 20"}, Case{10, 10, -1, 10, 10, 0, "depth -1"}}) {
    SCOPED_TRACE(c.warning);
    LogCapture log;
    RenderTexture texture(c.width, c.height, c.depth);
    EXPECT_EQ(texture.width(), c.expectWidth);
    EXPECT_EQ(texture.height(), c.expectHeight);
    EXPECT_EQ(texture.depth(), c.expectDepth);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].text.find(c.warning), std::string::npos) << log.lines()[0].text;
  }
}

}  // namespace
}  // namespace engine
