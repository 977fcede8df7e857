#include "app/presentation/cube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/arrow.h"
#include "app/presentation/register_presentation.h"
#include "app/presentation/subtitles.h"
#include "app/story/savable.h"
#include "engine/anim/register_anim.h"
#include "engine/content/object_builder.h"
#include "engine/content/resource_store.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "app/presentation/screen_box.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

bool Near(const Vector3& a, const Vector3& b) { return (a - b).magnitude() < 1e-3f; }

// A headless run with the real cube resources: platform (screen and preference store), a main
// camera looking along +z, and one instantiated display.
class CubeDisplayTest : public ::testing::Test {
 protected:
  // The component types are registered before a template is loaded, as the store builds displays
  // from them. No display is made here, since the mode has to be stored first and differs between
  // tests.
  void SetUp() override {
    platform->Attach(world);
    engine::RegisterCoreComponents(registry);
    engine::RegisterRenderComponents(registry);
    engine::RegisterAnimComponents(registry);
    RegisterPresentationComponents(registry);
    store =
        std::make_unique<engine::ResourceStore>(world, registry, CUBESTORY_SOURCE_DIR "/content/resources");
    engine::GameObject* camObject = world.CreateGameObject("Main Camera");
    camObject->SetTag("MainCamera");
    camera = camObject->AddComponent<engine::Camera>();
    // This static survives from test to test and shifts the 2D layout, so it is zeroed both before
    // and after each one.
    Subtitles::subtitleScreenPercentage = 0;
  }
  void TearDown() override { Subtitles::subtitleScreenPercentage = 0; }

  // AR mode: the camera of the AR scene; 2D mode: the camera of the 2D scene.
  Cube* Make(bool arMode) {
    // The mode is stored before the display is instantiated, so that it starts up in the right
    // one.
    Savable("arEnabled", 1).SetInt(arMode ? 1 : 0);
    camera->transform()->SetPosition({0, 0, arMode ? -35.0f : -15.0f});
    camera->fieldOfView = arMode ? 31.7187f : 49.5f;
    std::string error;
    engine::GameObject* templ = store->LoadTemplate(arMode ? "Cube" : "2DFrame", &error);
    EXPECT_NE(templ, nullptr) << error;
    if (!templ) return nullptr;
    // Kept so that a test can turn or move the display, or destroy it before making the next one.
    root = world.Instantiate(*templ);
    return root->GetComponent<Cube>();
  }

  // Reads the up text as it is drawn, from the renderer's material. The text object has a colour
  // of its own, which the angle test reads separately.
  static float TextAlpha(const Cube& cube) { return cube.upTextRend->material()->color.a; }

  std::unique_ptr<engine::Platform> platform = engine::Platform::Headless();
  engine::World world;
  engine::Registry registry;
  std::unique_ptr<engine::ResourceStore> store;
  engine::Camera* camera = nullptr;
  engine::GameObject* root = nullptr;
};

TEST_F(CubeDisplayTest, WhileLockedTheIrisOpensPastOneAndTextsStayHidden) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  cube->lockedOpen = true;
  world.RunFrames(30);
  // 30 frames at 1/60 s are half a second, which gives 0.5; the 42 further frames below bring it
  // to 72 / 60 = 1.2.
  EXPECT_NEAR(cube->openAmount, 0.5f, 1e-4f) << "dt / transitionDuration per frame";
  world.RunFrames(42);
  EXPECT_NEAR(cube->openAmount, 1.2f, 1e-4f) << "no upper bound while locked";
  EXPECT_NEAR(cube->cubeIrisController->value, 1.2f, 1e-4f);
  // The fade's alpha is one minus the opening, 1 - 1.2 = -0.2, and is not clamped at zero.
  EXPECT_NEAR(cube->blackFade->color.a, -0.2f, 1e-4f);
  EXPECT_EQ(cube->blackFade->color.r, 0.0f);
  EXPECT_FLOAT_EQ(Arrow::OpenAmount, cube->openAmount);

  for (engine::MeshRenderer* rend : {cube->upTextRend.get(), cube->downTextRend.get(),
                                     cube->leftTextRend.get(), cube->rightTextRend.get()})
    EXPECT_EQ(rend->material()->color, engine::Color(1, 1, 1, 0));
  for (engine::SpriteRenderer* sprite : {cube->upArrowSprite.get(), cube->downArrowSprite.get(),
                                         cube->leftArrowSprite.get(), cube->rightArrowSprite.get()})
    EXPECT_EQ(sprite->color, engine::Color(1, 1, 1, 0));
  // 0.5 is the centred flap position, the one that a side 90 degrees from the camera would also
  // get.
  for (AnimController* flap : {cube->upFlapController.get(), cube->downFlapController.get(),
                               cube->leftFlapController.get(), cube->rightFlapController.get()})
    EXPECT_EQ(flap->value, 0.5f);
  EXPECT_EQ(cube->lerpAmt, 0.0f);
}

TEST_F(CubeDisplayTest, FirstFrameDrawsTextsAndArrowsOnTopOfTheFadesLayer) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  // Set before the first frame, because that is when the display copies the fade's layer to the
  // texts.
  cube->blackFade->sortingLayerName = "Overlay";
  world.Step();
  for (engine::MeshRenderer* rend : {cube->upTextRend.get(), cube->downTextRend.get(),
                                     cube->leftTextRend.get(), cube->rightTextRend.get()}) {
    // 32767 is the largest signed 16-bit value, so no order within that range can be drawn above
    // the texts.
    EXPECT_EQ(rend->sortingOrder, 32767);
    EXPECT_EQ(rend->sortingLayerName, "Overlay");
  }
  for (engine::SpriteRenderer* sprite : {cube->upArrowSprite.get(), cube->downArrowSprite.get(),
                                         cube->leftArrowSprite.get(), cube->rightArrowSprite.get()})
    EXPECT_EQ(sprite->sortingOrder, 32767);
  EXPECT_EQ(cube->upArrowSprite.get(), cube->upArrow->GetComponent<engine::SpriteRenderer>());
  EXPECT_EQ(cube->leftFlapController.get(), cube->leftFlap->GetComponent<AnimController>());
}

// The display turned about the vertical axis: its front is |yaw| away from the camera's axis and
// its left side (90 + yaw) degrees, so a negative yaw brings the left side toward the camera.
TEST_F(CubeDisplayTest, UnlockedArOpeningAndTextAlphaFollowTheAngles) {
  struct Case {
    float yaw;
    float openAmount;
    float alpha;  // NAN: the "beyond 40 degrees" branch, upText's own alpha + 2 dt
  };
  // Opening is (67.5 - front angle) / 45, held between 0 and 1: 30 degrees gives 37.5 / 45 =
  // 0.833. When a side comes within 40 degrees, text alpha is (side angle - 20) / 20 without a
  // lower limit: a yaw of -55 puts the left side at 35 and gives 0.75, while -75 puts it at 15 and
  // gives -0.25. At a yaw of -45 the nearest side is at 45 degrees, so the other branch applies.
  const Case cases[] = {
      {0, 1, NAN},         {-22.5f, 1, NAN},         {-30, 0.8333333f, NAN},
      {-45, 0.5f, NAN},    {-55, 0.2777778f, 0.75f}, {-60, 0.1666667f, 0.5f},
      {-67.5f, 0, 0.125f}, {-75, 0, -0.25f},         {40, 0.6111111f, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("yaw " + std::to_string(c.yaw));
    Cube* cube = Make(true);
    ASSERT_NE(cube, nullptr);
    root->transform()->SetEulerAngles({0, c.yaw, 0});
    world.Step();
    EXPECT_NEAR(cube->viewingAngle, std::fabs(c.yaw), 1e-3f);
    EXPECT_NEAR(cube->leftViewingAngle, 90 + c.yaw, 1e-3f);
    EXPECT_NEAR(cube->rightViewingAngle, 90 - c.yaw, 1e-3f);
    EXPECT_NEAR(cube->upViewingAngle, 90, 1e-3f);
    EXPECT_NEAR(cube->openAmount, c.openAmount, 1e-4f);
    // NAN in the table selects the computed value: the alpha of upText's own colour plus 2 / 60,
    // about 0.033, for the single frame that has run.
    const float expectedAlpha = std::isnan(c.alpha) ? cube->upText->color.a + 2 * kFrame : c.alpha;
    EXPECT_NEAR(TextAlpha(*cube), expectedAlpha, 1e-4f);
    EXPECT_NEAR(cube->leftArrowSprite->color.a, expectedAlpha, 1e-4f);
    // Removed at once, so that the next case's display runs alone from its first frame.
    world.DestroyImmediate(root);
  }
}

TEST_F(CubeDisplayTest, OptionAnimationPlaysOnceThenFlapsBlendToTheSideAngles) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  root->transform()->SetEulerAngles({0, -60, 0});  // left side 30 degrees, right side 150
  world.RunFrames(60);
  // The option animation advances by 0.666 per second, so it needs slightly more than 1.5 s to
  // reach 1.
  EXPECT_NEAR(cube->optionAnimController->value, 0.666f, 1e-3f);
  EXPECT_TRUE(cube->optionAnimController->enabled());
  EXPECT_TRUE(cube->optionAnimator->enabled());
  EXPECT_EQ(cube->leftFlapController->value, 0.5f) << "flaps wait for the option animation";

  // 92 frames x 0.666 / 60 give about 1.02. The end was passed only a frame or so ago, so the flap
  // blend has just begun and the left flap is still between its centre and its target.
  world.RunFrames(32);  // 1.53 s: past 1
  EXPECT_GE(cube->optionAnimController->value, 1.0f);
  EXPECT_FALSE(cube->optionAnimController->enabled());
  EXPECT_FALSE(cube->optionAnimator->enabled());
  EXPECT_GT(cube->lerpAmt, 0.0f);
  const float halfway = cube->leftFlapController->value;
  EXPECT_LT(halfway, 0.5f);
  EXPECT_GT(halfway, 30.0f / 180);

  world.RunSeconds(2.1f);  // lerpAmt past 1: flaps at their side angles / 180, at most 0.5
  EXPECT_NEAR(cube->leftFlapController->value, 30.0f / 180, 1e-3f);
  // The right side is at 150 degrees, and 150 / 180 would be 0.83, so this is the upper limit of
  // 0.5 at work. Up and down reach 0.5 without it, from 90 / 180.
  EXPECT_NEAR(cube->rightFlapController->value, 0.5f, 1e-6f);
  EXPECT_NEAR(cube->upFlapController->value, 0.5f, 1e-3f);
  EXPECT_NEAR(cube->downFlapController->value, 0.5f, 1e-3f);

  cube->lockedOpen = true;  // locking centres the flaps again and restarts the blend
  world.Step();
  EXPECT_EQ(cube->leftFlapController->value, 0.5f);
  EXPECT_EQ(cube->lerpAmt, 0.0f);
  EXPECT_LT(cube->optionAnimController->value, 1.1f) << "the option animation is not replayed";
}

TEST_F(CubeDisplayTest, LiveSideArrowsHintEmptySidesAndFadeOnSidesWithOptions) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  root->transform()->SetEulerAngles({0, -45, 0});  // left 45, right 135, up and down 90
  cube->lockedOpen = true;
  world.Step();
  // The hint's alpha is (90 - side angle) / 180: 45 degrees gives 0.25, 135 gives -0.25 and 90
  // gives 0.
  EXPECT_NEAR(cube->liveSideArrowLeft->color.a, 0.25f, 1e-4f);
  EXPECT_NEAR(cube->liveSideArrowRight->color.a, -0.25f, 1e-4f);
  EXPECT_NEAR(cube->liveSideArrowUp->color.a, 0.0f, 1e-4f);

  cube->upText->text = "Climb the tree";
  cube->leftText->text = "";
  cube->lockedOpen = false;
  world.RunFrames(10);
  EXPECT_NEAR(cube->liveSideArrowLeft->color.a, 0.25f, 1e-4f) << "an empty side keeps its hint";
  // The fade lowers the alpha by 0.5 per second from where it was, here 0, and does not stop at
  // zero: ten frames give about -0.083.
  EXPECT_NEAR(cube->liveSideArrowUp->color.a, -10 * 0.5f * kFrame, 1e-4f) << "a side with an option fades";
  EXPECT_EQ(cube->liveSideArrowUp->color.r, 1.0f);
}

TEST_F(CubeDisplayTest, MissingLiveSideArrowsAreAllowedAndOtherGapsAreReported) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  // Two references are cleared before the first frame: one that may be absent and one that may
  // not. The log must name the second and stay silent about the first.
  cube->liveSideArrowLeft = nullptr;
  cube->upFlap = nullptr;
  engine::LogCapture log;
  world.RunFrames(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Cube(Clone) (Cube): 'upFlap' is missing or has no AnimController"));
  for (const auto& line : log.lines())
    EXPECT_EQ(line.text.find("liveSideArrow"), std::string::npos) << line.text;
  // The display goes on working after the report: a flap whose reference is intact is still
  // connected and centred.
  EXPECT_EQ(cube->downFlapController->value, 0.5f);
}

TEST_F(CubeDisplayTest, GetWidthMeasuresTheLongerLineWithTheFontsAdvances) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  engine::TextMesh& text = *cube->leftText;
  text.text = "Go left\nthrough the dark forest";
  text.characterSize = 1.5f;
  text.wrapWidth = 0;  // the line feeds alone break
  // The text's own layout measures each line from the same advances, in local units
  // (pixels * characterSize / 10), so the longer line gives the width independently.
  const engine::TextLayout layout = text.Layout();
  ASSERT_EQ(layout.lines.size(), 2u);
  ASSERT_GT(layout.lines[1].width, layout.lines[0].width);
  engine::LogCapture log;
  const float width = cube->GetWidth(text);
  // GetWidth scales the measured line by 0.91 and adds a fixed 5, which is also why an empty text
  // measures exactly 5 further down.
  EXPECT_NEAR(width, layout.lines[1].width * 0.91f + 5, 1e-3f);
  int wrapped = 0;
  for (const auto& line : log.lines()) wrapped += line.text == "successfully wrapped.";
  // The message must appear once for a text of two lines, so the matching log lines are counted
  // rather than just looked for.
  EXPECT_EQ(wrapped, 1);

  text.text = "through the dark forest\nGo left";
  EXPECT_NEAR(cube->GetWidth(text), width, 1e-3f) << "the longer line counts wherever it is";

  const char32_t missing = U'\U0010FFFD';  // private use, in no font
  ASSERT_FALSE(text.font->HasCharacter(missing));
  text.text = "Go left";
  const float plain = cube->GetWidth(text);
  // The added bytes are the UTF-8 form of the code point checked above. They must be decoded as
  // one character and then skipped, without being measured byte by byte.
  text.text = "Go left\xF4\x8F\xBF\xBD";
  EXPECT_EQ(cube->GetWidth(text), plain) << "a character the font lacks adds nothing";
  text.text = "";
  EXPECT_EQ(cube->GetWidth(text), 5.0f);

  // A text that also wraps at its own width measures as the lines it shows.
  text.text = "through the dark forest";
  // Twelve times the advance of a w is too narrow for the phrase; the assertion after the layout
  // confirms that it really breaks.
  text.wrapWidth = text.font->GetCharacterAdvance(U'w', text.fontSize) * 12;
  const engine::TextLayout ownBreaks = text.Layout();
  ASSERT_GT(ownBreaks.lines.size(), 1u);
  // The text holds no line feed, so only a measurement that honours its own wrapping can match the
  // layout's bounds.
  EXPECT_NEAR(cube->GetWidth(text), ownBreaks.bounds.size().x * 0.91f + 5, 1e-3f);
  EXPECT_LT(cube->GetWidth(text), width);
}

TEST_F(CubeDisplayTest, TheArOptionTextsAreLargeAndStayInsideTheirOwnSides) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  // From far enough off that every side is on the screen, so the sides sit where the resource
  // puts them (a side that would leave the screen is drawn at its edge: the next test).
  camera->transform()->SetPosition({0, 0, -70});
  cube->lockedOpen = true;
  world.Step();
  // The bundled story's longest option texts, wrapped as the page wraps them (25 characters a
  // line on the left and right, 100 above and below).
  cube->leftText->text = "Take the path to the\nriver";
  cube->rightText->text = "Follow the moth into the\nwoods";
  cube->upText->text = "Follow the glowing mushrooms";
  cube->downText->text = "Keep it safe in your lantern";
  cube->lockedOpen = false;
  world.Step();

  // The face is 10 units square about the origin. Each side's area runs from the face's edge
  // outward, between the corners for left and right, so that neighbouring sides never meet; at
  // most 12 units out, which a landscape view of the cube still shows.
  const struct {
    const char* side;
    engine::MeshRenderer* rend;
    engine::GameObject* arrow;
    float minX, maxX, minY, maxY;
  } sides[] = {{"left", cube->leftTextRend.get(), cube->leftArrow.get(), -17, -5, -5, 5},
               {"right", cube->rightTextRend.get(), cube->rightArrow.get(), 5, 17, -5, 5},
               {"up", cube->upTextRend.get(), cube->upArrow.get(), -17, 17, 5, 17},
               {"down", cube->downTextRend.get(), cube->downArrow.get(), -17, 17, -17, -5}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.side);
    const engine::TextMesh* text = side.rend->GetComponent<engine::TextMesh>();
    const engine::Bounds b = side.rend->bounds();
    EXPECT_GE(b.min().x, side.minX);
    EXPECT_LE(b.max().x, side.maxX);
    EXPECT_GE(b.min().y, side.minY);
    EXPECT_LE(b.max().y, side.maxY);
    const Vector3 arrow = side.arrow->transform()->position();
    EXPECT_TRUE(arrow.x >= side.minX && arrow.x <= side.maxX && arrow.y >= side.minY && arrow.y <= side.maxY)
        << "the arrow too, at " << arrow.x << ", " << arrow.y;
    // A line about a tenth of the face tall, as a hand-held cube needs to be read at arm's length.
    const float lines = static_cast<float>(text->Layout().lines.size());
    const float lineHeight = b.size().y / lines;
    EXPECT_GT(lineHeight, 0.8f);
    EXPECT_TRUE(text->outlineWidth > 0 || text->backgroundColor.a > 0) << "something dark to read it against";
    const auto pageLines = static_cast<size_t>(std::count(text->text.begin(), text->text.end(), '\n')) + 1;
    EXPECT_EQ(text->Layout().lines.size(), pageLines) << "the page's own lines fit, without a stray word left over";
  }
}

// On an upright phone the cube's side options reach past the screen's edges. Each is drawn inside
// the screen instead (a margin of 3 % of the shorter side, above the raised subtitle panel), its
// arrow moved with it and still at its outer end, pointing at its side; the up and down texts,
// which fit, stay where they were. Turned back to landscape, every side is where it was.
TEST_F(CubeDisplayTest, ArSideTextsThatWouldLeaveTheScreenAreDrawnAtItsEdgeWithTheirArrows) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  camera->transform()->SetPosition({0, 0, -70});  // landscape, everything in view
  cube->lockedOpen = true;
  world.Step();
  cube->leftText->text = "Take the path to the\nriver";
  cube->rightText->text = "Follow the moth into the\nwoods";
  cube->upText->text = "Up";
  cube->downText->text = "Down";
  for (engine::GameObject* arrow : {cube->leftArrow.get(), cube->rightArrow.get()}) arrow->SetActive(true);
  cube->lockedOpen = false;
  world.Step();
  const Vector3 homeUp = cube->upText->transform()->position();
  const Vector3 homeLeft = cube->leftText->transform()->position();
  const engine::Quaternion leftArrowTurn = cube->leftArrow->transform()->rotation();

  ASSERT_TRUE(platform->headlessScreen()->SetSize(1080, 2340));
  camera->transform()->SetPosition({0, 0, -35});
  camera->fieldOfView = 56;
  Subtitles::subtitleScreenPercentage = 0.1f;
  world.Step();
  const float margin = 0.03f * 1080;
  auto box = [&](const engine::Renderer* r) {
    ScreenBox b;
    EXPECT_TRUE(ScreenBoxOf(*r, *camera, &b));
    return b;
  };
  const struct {
    const char* side;
    engine::MeshRenderer* text;
    engine::GameObject* arrow;
  } sides[] = {{"left", cube->leftTextRend.get(), cube->leftArrow.get()},
               {"right", cube->rightTextRend.get(), cube->rightArrow.get()}};
  for (const auto& side : sides) {
    SCOPED_TRACE(side.side);
    const ScreenBox t = box(side.text);
    const ScreenBox a = box(side.arrow->GetComponent<engine::SpriteRenderer>());
    EXPECT_GE(std::min(t.minX, a.minX), margin - 0.5f);
    EXPECT_LE(std::max(t.maxX, a.maxX), 1080 - margin + 0.5f);
    EXPECT_GE(t.minY, 0.1f * 2340 + margin - 0.5f);
    if (std::string(side.side) == "left") EXPECT_LT(a.maxX, t.minX + 1) << "the arrow stays past the text's outer end";
    else EXPECT_GT(a.minX, t.maxX - 1) << "the arrow stays past the text's outer end";
  }
  EXPECT_LT(engine::Quaternion::Angle(cube->leftArrow->transform()->rotation(), leftArrowTurn), 1e-3f)
      << "still pointing at its side";
  EXPECT_TRUE(Near(cube->upText->transform()->position(), homeUp)) << "a text that fits stays";
  EXPECT_FALSE(Near(cube->leftText->transform()->position(), homeLeft));

  ASSERT_TRUE(platform->headlessScreen()->SetSize(1920, 1080));
  camera->fieldOfView = 31.7187f;
  camera->transform()->SetPosition({0, 0, -70});
  world.Step();
  EXPECT_TRUE(Near(cube->leftText->transform()->position(), homeLeft)) << "nothing drifts";
}

TEST_F(CubeDisplayTest, UnlockPlacesTheSideArrowsPastTheirTextsInArModeOnly) {
  for (bool arMode : {true, false}) {
    SCOPED_TRACE(arMode ? "AR" : "2D");
    Cube* cube = Make(arMode);
    ASSERT_NE(cube, nullptr);
    cube->lockedOpen = true;
    world.Step();
    // Taken while the display is still locked, before the texts change; the 2D case expects the
    // arrow to stay exactly here.
    const Vector3 restingLeft = cube->leftArrow->transform()->localPosition();
    cube->leftText->text = "Follow the river";
    cube->rightText->text = "Cross the old bridge\nat night";
    cube->lockedOpen = false;
    world.Step();
    if (arMode) {
      // The offset goes into the arrow's local y and is the text's width times 0.0087, so an empty
      // text, at width 5, would give 0.0435. The world positions compared below show where that
      // lands on screen.
      EXPECT_NEAR(cube->leftArrow->transform()->localPosition().y, cube->GetWidth(*cube->leftText) * 0.0087f,
                  1e-5f);
      EXPECT_NEAR(cube->rightArrow->transform()->localPosition().y,
                  cube->GetWidth(*cube->rightText) * 0.0087f, 1e-5f);
      EXPECT_EQ(cube->rightArrow->transform()->localPosition().x, 0.0f);
      // The resource is laid out so that each arrow lands just beyond the outer end of its text.
      engine::MeshRenderer* leftRend = cube->leftTextRend.get();
      const float leftTextEnd = leftRend->bounds().min().x;
      const float leftArrowX = cube->leftArrow->transform()->position().x;
      EXPECT_LT(leftArrowX, leftTextEnd);
      // The arrow has to be outside the text but less than one unit away, which catches an offset
      // that is too large as well as one too small.
      EXPECT_GT(leftArrowX, leftTextEnd - 1.0f);
      const float rightTextEnd = cube->rightTextRend->bounds().max().x;
      const float rightArrowX = cube->rightArrow->transform()->position().x;
      EXPECT_GT(rightArrowX, rightTextEnd);
      EXPECT_LT(rightArrowX, rightTextEnd + 1.0f);
    } else {
      EXPECT_EQ(cube->leftArrow->transform()->localPosition(), restingLeft);
    }
    world.DestroyImmediate(root);
  }
}

TEST_F(CubeDisplayTest, TwoDimensionalOpeningFollowsThePositionOnScreen) {
  platform->headlessScreen()->SetSize(1920, 1080);
  struct Case {
    Vector3 position;
    float openAmount;
  };
  const float aspect = 1920.0f / 1080.0f;
  // Opening is half the distance left to the limit, held between 0 and 1. The limit is 5
  // vertically and 5 x aspect = 8.89 horizontally, so x = 8.5 gives about 0.194, y = -4.2 gives
  // 0.5 x 0.8 = 0.4, and x = -12 is past the limit and gives 0.
  const Case cases[] = {
      {{0, 0, 0}, 1},
      {{8.5f, 0, 0}, 0.5f * (5 * aspect - 8.5f)},
      {{0, -4.2f, 0}, 0.4f},
      {{-12, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    Cube* cube = Make(false);
    ASSERT_NE(cube, nullptr);
    root->transform()->SetPosition(c.position);
    world.Step();
    EXPECT_NEAR(cube->openAmount, c.openAmount, 1e-4f) << c.position.x << ", " << c.position.y;
    EXPECT_NEAR(TextAlpha(*cube), c.openAmount, 1e-4f) << "in 2D the texts follow the opening";
    EXPECT_NEAR(cube->horizontalEnable, 5 * aspect, 1e-4f);
    world.DestroyImmediate(root);
  }
  // Any screen of aspect 0.4 or more is fully open at the centre.
  platform->headlessScreen()->SetSize(400, 1000);
  Cube* cube = Make(false);
  ASSERT_NE(cube, nullptr);
  world.Step();
  EXPECT_FLOAT_EQ(cube->openAmount, 1.0f);
}

TEST_F(CubeDisplayTest, TwoDimensionalLateUpdatePinsTheTextsToTheScreenEdges) {
  platform->headlessScreen()->SetSize(1920, 1080);
  Subtitles::subtitleScreenPercentage = 0.2f;
  Cube* cube = Make(false);
  ASSERT_NE(cube, nullptr);
  // Moving the display off the centre shows whether its own position is added to the screen-edge
  // points.
  const Vector3 o{1.5f, -0.5f, 0};
  root->transform()->SetPosition(o);
  world.Step();

  // Climbs three levels from a text to the object that the late update moves.
  auto holder = [](const engine::TextMesh& text) { return text.transform()->parent()->parent()->parent(); };
  ASSERT_EQ(holder(*cube->leftText)->parent(), root->transform()) << "the root is four levels above";
  struct Case {
    const engine::TextMesh* text;
    Vector3 screen;
  };
  const float h = 1080, w = 1920, p = 0.2f;
  // The left and right texts are centred in the area above the subtitle panel. The panel takes 0.2
  // x 1080 = 216 pixels, so their height is 108 + 540 = 648, midway between 216 and 1080. The
  // third component is the distance from the camera.
  const Case cases[] = {{cube->leftText.get(), {0, p * h * 0.5f + h * 0.5f, 10}},
                        {cube->rightText.get(), {w, p * h * 0.5f + h * 0.5f, 10}},
                        {cube->upText.get(), {w * 0.5f, h, 10}},
                        {cube->downText.get(), {w * 0.5f, p * h, 10}}};
  for (const Case& c : cases) {
    const Vector3 expected = camera->ScreenToWorldPoint(c.screen) + o;
    const Vector3 actual = holder(*c.text)->position();
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << c.text->gameObject()->name();
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << c.text->gameObject()->name();
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << c.text->gameObject()->name();
  }
  // On screen: the left holder sits on the left edge, the down one on the subtitle panel's top.
  const Vector3 leftOnScreen = camera->WorldToScreenPoint(holder(*cube->leftText)->position() - o);
  EXPECT_NEAR(leftOnScreen.x, 0, 0.05f);
  EXPECT_NEAR(leftOnScreen.y, 648, 0.05f);
  EXPECT_NEAR(leftOnScreen.z, 10, 1e-3f);
}

TEST_F(CubeDisplayTest, TwoDimensionalTextsStayOnScreenAndClearOfEachOtherAtAnyShape) {
  const struct {
    // Two landscape shapes and one portrait. In the portrait one the left and right texts have the
    // least room beside each other.
    int width, height;
  } screens[] = {{1920, 1080}, {1024, 768}, {540, 960}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    platform->headlessScreen()->SetSize(screen.width, screen.height);
    Cube* cube = Make(false);
    ASSERT_NE(cube, nullptr);
    cube->lockedOpen = true;
    world.Step();
    cube->leftText->text = "Carry the star into the\nwoods";
    cube->rightText->text = "Follow the moth into the\nwoods";
    cube->upText->text = "Follow the glowing mushrooms";
    cube->downText->text = "Keep it safe in your lantern";
    cube->lockedOpen = false;
    world.RunFrames(2);  // the late update places and wraps; the next frame sees the result

    struct Box {
      float x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (engine::MeshRenderer* rend :
         {cube->leftTextRend.get(), cube->rightTextRend.get(), cube->upTextRend.get(), cube->downTextRend.get()}) {
      const engine::Bounds b = rend->bounds();
      // The two projected corners are sorted below, so the box is valid whichever of them ends up
      // lower or further left on screen.
      const Vector3 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
      const Box box{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
      SCOPED_TRACE(rend->gameObject()->name());
      EXPECT_GE(box.x0, -0.5f);
      EXPECT_LE(box.x1, screen.width + 0.5f);
      EXPECT_GE(box.y0, -0.5f);
      EXPECT_LE(box.y1, screen.height + 0.5f);
      // Each text is compared with those stored before it, which covers every pair once. Two boxes
      // are clear of each other when they are separated along at least one axis; touching edges
      // are accepted.
      for (const Box& other : boxes)
        EXPECT_TRUE(box.x1 <= other.x0 || other.x1 <= box.x0 || box.y1 <= other.y0 || other.y1 <= box.y0)
            << "overlaps an earlier side's text";
      boxes.push_back(box);
    }
    world.DestroyImmediate(root);
  }
}

TEST_F(CubeDisplayTest, ArModeLeavesTheSideHoldersWhereTheResourcePutsThem) {
  Cube* cube = Make(true);
  ASSERT_NE(cube, nullptr);
  // The same three levels up as in the 2D late-update test, so this is the very object that would
  // move if the 2D placement also ran in AR mode.
  engine::Transform* leftHolder = cube->leftText->transform()->parent()->parent()->parent();
  const Vector3 before = leftHolder->localPosition();
  world.RunFrames(3);
  EXPECT_EQ(leftHolder->localPosition(), before);
}

}  // namespace
