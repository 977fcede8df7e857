#include "app/layout/sprite_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::Vector3;
using layout_test::Near;

class SpriteHelperTest : public layout_test::LayoutWorld {
 protected:
  // A layer "Layer" at scale 10 with its child "Sprite" at `spritePosition` / `spriteScale`.
  SpriteHelper* MakeLayer(Vector3 spritePosition, Vector3 spriteScale) {
    engine::GameObject* layer = world.CreateGameObject("Layer");
    layer->transform()->SetLocalScale({10, 10, 10});
    engine::GameObject* sprite = world.CreateGameObject("Sprite");
    sprite->transform()->SetParent(layer->transform(), false);
    // The starting position and scale matter only for whether copies are made; both modes then
    // overwrite them.
    sprite->transform()->SetLocalPosition(spritePosition);
    sprite->transform()->SetLocalScale(spriteScale);
    spriteRenderer = sprite->AddComponent<engine::SpriteRenderer>();
    spriteRenderer->color = engine::Color(0.5f, 1.0f, 0.25f, 0.7f);
    auto* helper = layer->AddComponent<SpriteHelper>();
    // The two layouts differ in the x and y of their positions but share z = 3, so a blend must
    // leave z alone.
    helper->squarePosition = {1, 2, 3};
    helper->squareScale = {0.5f, 0.5f, 0.5f};
    helper->widescreenPosition = {4, -2, 3};
    helper->widescreenScale = {0.83f, 0.83f, 1};
    return helper;
  }
  static engine::Transform* SpriteOf(SpriteHelper* helper) { return helper->transform()->Find("Sprite"); }

  engine::SpriteRenderer* spriteRenderer = nullptr;
};

TEST_F(SpriteHelperTest, ArModeFramesACentredHalfSizeSpriteWithEightMirroredDarkenedCopies) {
  SetArMode(true);
  // The child counts as centred although its z is 7: only x and y decide that.
  SpriteHelper* helper = MakeLayer({0, 0, 7}, {0.5f, 0.5f, 0.5f});
  spriteRenderer->flipX = true;  // the copies invert what the source has, not a fixed value
  world.Step();

  engine::Transform* sprite = SpriteOf(helper);
  ASSERT_EQ(sprite->childCount(), 8);
  struct Expected {
    Vector3 position;
    bool flipX, flipY;
    float darken;
  };
  const float o = 20.45f;
  // Copies come row by row from the top left, skipping the centre. Left and right neighbours
  // invert the source's flipX, those above and below invert flipY, and corners invert both; with
  // flipX set on the source, an inverted flipX reads false. Sides are darkened to 0.8, corners to
  // 0.6.
  const Expected expected[8] = {
      {{-o, o, 0}, false, true, 0.6f}, {{0, o, 0}, true, true, 0.8f},   {{o, o, 0}, false, true, 0.6f},
      {{-o, 0, 0}, false, false, 0.8f}, {{o, 0, 0}, false, false, 0.8f}, {{-o, -o, 0}, false, true, 0.6f},
      {{0, -o, 0}, true, true, 0.8f},  {{o, -o, 0}, false, true, 0.6f}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE("copy " + std::to_string(i));
    engine::Transform* copy = sprite->GetChild(i);
    EXPECT_EQ(copy->childCount(), 0) << "every copy is cloned from the bare sprite";
    EXPECT_TRUE(Near(copy->localPosition(), expected[i].position));
    EXPECT_EQ(copy->localScale(), Vector3::one());
    EXPECT_EQ(copy->localRotation(), engine::Quaternion::identity());
    auto* renderer = copy->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->flipX, expected[i].flipX);
    EXPECT_EQ(renderer->flipY, expected[i].flipY);
    // For a corner, red goes from 0.5 to 0.5 * 0.6 = 0.3.
    EXPECT_FLOAT_EQ(renderer->color.r, 0.5f * expected[i].darken);
    EXPECT_FLOAT_EQ(renderer->color.g, 1.0f * expected[i].darken);
    EXPECT_FLOAT_EQ(renderer->color.b, 0.25f * expected[i].darken);
    EXPECT_FLOAT_EQ(renderer->color.a, 0.7f) << "alpha is not darkened";
  }
  // The source itself then takes the square layout and keeps its own look.
  EXPECT_EQ(sprite->localPosition(), helper->squarePosition);
  EXPECT_EQ(sprite->localScale(), helper->squareScale);
  EXPECT_TRUE(spriteRenderer->flipX);
  EXPECT_FLOAT_EQ(spriteRenderer->color.r, 0.5f);
  EXPECT_EQ(helper->transform()->localScale(), Vector3(10, 10, 10)) << "AR mode keeps the layer's own scale";
}

// position and scale are the child's starting values, which decide together with the two flags
// whether copies are made.
struct NoMirrorCase {
  const char* name;
  bool arMode;
  bool mirror;
  Vector3 position;
  Vector3 scale;
};

class SpriteHelperNoMirrorTest : public SpriteHelperTest,
                                 public ::testing::WithParamInterface<NoMirrorCase> {};

TEST_P(SpriteHelperNoMirrorTest, MakesNoCopies) {
  const NoMirrorCase& c = GetParam();
  SetArMode(c.arMode);
  SpriteHelper* helper = MakeLayer(c.position, c.scale);
  // The flag is set before the first step, which is when copies would be made.
  helper->mirrorSprite = c.mirror;
  world.Step();
  EXPECT_EQ(SpriteOf(helper)->childCount(), 0);
}

// Each row breaks a single condition of the mirrored setup above: the switch, the mode, the scale
// on one axis, or the centring in x or y.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteHelperNoMirrorTest,
    ::testing::Values(NoMirrorCase{"MirrorOff", true, false, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
                      NoMirrorCase{"TwoDMode", false, true, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
                      NoMirrorCase{"OtherScale", true, true, {0, 0, 0}, {0.5f, 0.5f, 0.6f}},
                      NoMirrorCase{"OffCentreX", true, true, {0.1f, 0, 0}, {0.5f, 0.5f, 0.5f}},
                      NoMirrorCase{"OffCentreY", true, true, {0, -1, 0}, {0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BlendCase {
  const char* name;
  int width, height;
  float k;  // 0 = square layout, 1 = widescreen layout
};

class SpriteHelperBlendTest : public SpriteHelperTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(SpriteHelperBlendTest, TwoDModeBlendsTheLayoutsByTheAspectRatio) {
  const BlendCase& c = GetParam();
  SetArMode(false);
  ASSERT_TRUE(screen().SetSize(c.width, c.height));
  SpriteHelper* helper = MakeLayer({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  world.Step();

  engine::Transform* sprite = SpriteOf(helper);
  auto blend = [&](Vector3 square, Vector3 wide) { return square * (1 - c.k) + wide * c.k; };
  // The loose tolerance absorbs the rounding of k in the table: for 4:3 it is (4 / 3 - 1) *
  // 1.2858429 = 0.42861, and for 16:9 it is about 1.0001 rather than 1.
  EXPECT_TRUE(
      Near(sprite->localPosition(), blend(helper->squarePosition, helper->widescreenPosition), 2e-3f));
  EXPECT_TRUE(Near(sprite->localScale(), blend(helper->squareScale, helper->widescreenScale), 2e-3f));
  EXPECT_EQ(helper->transform()->localScale(), Vector3(100, 100, 100)) << "2D mode squares the layer's scale";
  EXPECT_EQ(sprite->childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, SpriteHelperBlendTest,
                         ::testing::Values(BlendCase{"SixteenByNine", 1920, 1080, 1.0f},
                                           BlendCase{"FourByThree", 1024, 768, 0.4286f},
                                           // An unchanged aspect of 1 never blends, so the first
                                           // frame's widescreen layout stays.
                                           BlendCase{"SquareKeepsWidescreen", 1080, 1080, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Upright in 2D the layer takes the square layout, scaled so that the square frame (10 units of
// the page, 11 with its flaps) spans the screen's width at the page: a page 15 units in front of a 49.5-degree camera
// on a 1080 x 2340 screen is 13.83 x 1080 / 2340 units wide. The layer's own scale, squared in 2D,
// is divided out once. A layer with a portrait layout of its own takes that instead, scaled alike;
// turned back to landscape the blend applies again.
TEST_F(SpriteHelperTest, UprightTwoDTakesTheSquareLayoutScaledToTheScreensWidth) {
  SetArMode(false);
  engine::GameObject* cam = world.CreateGameObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 0, -15});
  cam->AddComponent<engine::Camera>()->fieldOfView = 49.5f;
  engine::GameObject* page = world.CreateGameObject("Page");
  SpriteHelper* helper = MakeLayer({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  SpriteHelper* own = MakeLayer({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  own->portraitLayout = true;
  own->portraitPosition = {-2, 3, 1};
  own->portraitScale = {0.4f, 0.4f, 0.4f};
  helper->transform()->SetParent(page->transform(), false);
  own->transform()->SetParent(page->transform(), false);
  ASSERT_TRUE(screen().SetSize(1080, 2340));
  world.Step();
  const float across = 2 * 15 * std::tan(49.5f / 2 * 3.14159265f / 180) * 1080 / 2340;
  const float s = across / 11 / 10;  // per square unit, less the layer's own scale of 10
  EXPECT_TRUE(Near(SpriteOf(helper)->localPosition(), helper->squarePosition * s, 1e-3f));
  EXPECT_TRUE(Near(SpriteOf(helper)->localScale(), helper->squareScale * s, 1e-4f));
  EXPECT_TRUE(Near(SpriteOf(own)->localPosition(), own->portraitPosition * s, 1e-3f));
  EXPECT_TRUE(Near(SpriteOf(own)->localScale(), own->portraitScale * s, 1e-4f));
  // Drawn at the size it has on the cube (layer 10 x 0.5), times the square frame's scale.
  EXPECT_NEAR(SpriteOf(helper)->lossyScale().x, 10 * 0.5f * across / 11, 1e-3f);

  ASSERT_TRUE(screen().SetSize(1920, 1080));
  world.Step();
  EXPECT_TRUE(Near(SpriteOf(helper)->localPosition(), helper->widescreenPosition, 2e-3f));
}

TEST_F(SpriteHelperTest, TwoDModeFollowsEveryAspectChangeWithoutClamping) {
  SetArMode(false);
  SpriteHelper* helper = MakeLayer({0, 0, 0}, {0.5f, 0.5f, 0.5f});
  world.Step();
  // Wider than 16:9: k = (2340 / 1080 - 1) * 1.2858429, above one. (Upright screens take the
  // square layout instead: the next test.)
  ASSERT_TRUE(screen().SetSize(2340, 1080));
  world.Step();
  const float k = (2340.0f / 1080.0f - 1) * 1.2858429f;
  engine::Transform* sprite = SpriteOf(helper);
  EXPECT_TRUE(
      Near(sprite->localPosition(), helper->squarePosition * (1 - k) + helper->widescreenPosition * k));
  EXPECT_TRUE(Near(sprite->localScale(), helper->squareScale * (1 - k) + helper->widescreenScale * k));

  // The blend runs on changes only: a sprite moved by something else stays where it was put.
  sprite->SetLocalPosition({9, 9, 9});
  world.Step();
  EXPECT_EQ(sprite->localPosition(), Vector3(9, 9, 9));
}

TEST_F(SpriteHelperTest, ArModeKeepsTheSquareLayoutThroughAspectChanges) {
  SetArMode(true);
  // Full scale is not the half size that triggers copies, so only the layout is exercised.
  SpriteHelper* helper = MakeLayer({0, 0, 0}, {1, 1, 1});
  world.Step();
  // One portrait and one landscape size, either of which would pull the child off the square
  // layout in 2D mode.
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1024, 768}}) {
    ASSERT_TRUE(screen().SetSize(w, h));
    world.Step();
    EXPECT_EQ(SpriteOf(helper)->localPosition(), helper->squarePosition);
    EXPECT_EQ(SpriteOf(helper)->localScale(), helper->squareScale);
  }
}

TEST_F(SpriteHelperTest, ALayerWithoutItsSpriteChildIsReportedAndLeftAlone) {
  SetArMode(false);
  engine::GameObject* layer = world.CreateGameObject("Bare");
  layer->transform()->SetLocalScale({10, 10, 10});
  layer->AddComponent<SpriteHelper>();
  engine::LogCapture log;
  // The second frame shows that later updates cope with the absent child as well as the first one
  // does.
  world.RunFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "SpriteHelper on 'Bare' has no child named 'Sprite'; the layer is left as it is"));
  // With its child present, 2D mode would have made this 100 per axis.
  EXPECT_EQ(layer->transform()->localScale(), Vector3(10, 10, 10));
}

}  // namespace
