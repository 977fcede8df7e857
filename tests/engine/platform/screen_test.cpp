/*
 * Checks the Screen facade's size, orientation, auto-rotation and safe area against a headless
 * platform. The tests change state either through the static Screen calls or through the
 * HeadlessScreen, which plays the device, and read the outcome back mostly through Screen. State
 * carries over between the steps inside one test, so their order matters, while each fixture test
 * starts with a new platform. Two tests do without the fixture: one reads and changes the facade
 * with no platform running, the other checks the text form of the orientations.
 */
#include "engine/platform/screen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

using O = ScreenOrientation;

class ScreenTest : public ::testing::Test {
 protected:
  // Must stay above screen: members are initialised in declaration order, and the reference is
  // taken from this platform.
  std::unique_ptr<Platform> platform = Platform::Headless();
  HeadlessScreen& screen = *platform->headlessScreen();
};

TEST_F(ScreenTest, DefaultsAreTheScriptDefaults) {
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(Screen::dpi(), 400.0f);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  EXPECT_TRUE(Screen::autoRotation());
  EXPECT_TRUE(Screen::autorotateToPortrait() && Screen::autorotateToPortraitUpsideDown() &&
              Screen::autorotateToLandscapeLeft() && Screen::autorotateToLandscapeRight());
}

TEST_F(ScreenTest, PortraitAndLandscapeSwapWidthAndHeightLikeAPhone) {
  struct Step {
    O set;
    int width, height;
  };
  // The screen starts in landscape left at 1920x1080. The first step stays landscape and keeps the
  // size, the second swaps it to 1080x1920, the third stays portrait, and the fourth swaps it
  // back.
  for (const Step& s : {Step{O::LandscapeRight, 1920, 1080}, Step{O::Portrait, 1080, 1920},
                        Step{O::PortraitUpsideDown, 1080, 1920}, Step{O::LandscapeLeft, 1920, 1080}}) {
    SCOPED_TRACE(ToText(s.set));
    Screen::SetOrientation(s.set);
    EXPECT_EQ(Screen::orientation(), s.set);
    // Asking for one fixed orientation also switches auto-rotation off.
    EXPECT_FALSE(Screen::autoRotation());
    EXPECT_EQ(Screen::width(), s.width);
    EXPECT_EQ(Screen::height(), s.height);
  }
  // A size set for the current orientation is taken as given; a square one never swaps.
  ASSERT_TRUE(screen.SetSize(1000, 1000));
  Screen::SetOrientation(O::Portrait);
  EXPECT_EQ(Screen::width(), 1000);
  EXPECT_EQ(Screen::height(), 1000);
}

TEST_F(ScreenTest, AutoRotationFollowsTheDeviceOnlyToPermittedOrientations) {
  screen.SetDeviceOrientation(O::Portrait);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
  EXPECT_EQ(Screen::width(), 1080);

  // The headset view's rule: landscape only once the phone is in landscape.
  screen.SetDeviceOrientation(O::LandscapeRight);
  Screen::SetAutorotateToPortrait(false);
  Screen::SetAutorotateToPortraitUpsideDown(false);
  // The turn is refused on screen but still remembered as the device's orientation, which the last
  // step of this test depends on.
  screen.SetDeviceOrientation(O::Portrait);
  EXPECT_EQ(Screen::orientation(), O::LandscapeRight);

  // Forbidding what is shown moves to the first permitted one; nothing permitted keeps it.
  Screen::SetAutorotateToLandscapeRight(false);
  // The device is held in portrait, which is forbidden too, so landscape left is the only
  // orientation left to take.
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  Screen::SetAutorotateToLandscapeLeft(false);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  Screen::SetAutorotateToPortrait(true);
  EXPECT_EQ(Screen::orientation(), O::Portrait);  // the device has been upright all along
  EXPECT_EQ(Screen::height(), 1920);
}

TEST_F(ScreenTest, AFixedOrientationIgnoresTheDeviceUntilAutoRotationReturns) {
  // Not a no-op although the orientation stays the same: it switches auto-rotation off.
  Screen::SetOrientation(Screen::orientation());  // lock to what is shown
  screen.SetDeviceOrientation(O::Portrait);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  // AutoRotation is a request, not something the screen can show, so orientation() then reports
  // the device's portrait, set while the screen was locked.
  Screen::SetOrientation(O::AutoRotation);
  EXPECT_EQ(Screen::orientation(), O::Portrait);
}

// The safe area is the whole screen until insets are given; the insets belong to the glass, so a
// turn carries a portrait top notch to the left in landscape left and to the right in landscape
// right; insets wider than the screen leave an empty rect, never a negative one.
TEST_F(ScreenTest, TheSafeAreaTurnsWithTheScreen) {
  auto expect = [](Rect got, Rect want, const char* label) {
    EXPECT_EQ(got.xMin(), want.xMin()) << label;
    EXPECT_EQ(got.yMin(), want.yMin()) << label;
    EXPECT_EQ(got.xMax(), want.xMax()) << label;
    EXPECT_EQ(got.yMax(), want.yMax()) << label;
  };
  expect(Screen::safeArea(), Rect(0, 0, 1920, 1080), "default");
  screen.SetDeviceOrientation(O::Portrait);
  // The insets are left, top, right, bottom as seen in portrait. With y counted from the bottom,
  // the area runs from 40 to 1920 - 100 = 1820.
  ASSERT_TRUE(screen.SetSafeAreaInsets({0, 100, 0, 40}));
  expect(Screen::safeArea(), Rect::MinMaxRect(0, 40, 1080, 1820), "portrait: a notch above, a bar below");
  screen.SetDeviceOrientation(O::LandscapeLeft);
  // The top inset of 100 is now on the left and the bottom one of 40 on the right, so x runs from
  // 100 to 1920 - 40 = 1880.
  expect(Screen::safeArea(), Rect::MinMaxRect(100, 0, 1880, 1080), "landscape left: the notch on the left");
  screen.SetDeviceOrientation(O::LandscapeRight);
  expect(Screen::safeArea(), Rect::MinMaxRect(40, 0, 1820, 1080), "landscape right: the notch on the right");
  screen.SetDeviceOrientation(O::PortraitUpsideDown);
  expect(Screen::safeArea(), Rect::MinMaxRect(0, 100, 1080, 1880), "upside down: the notch below");
  screen.SetDeviceOrientation(O::Portrait);
  expect(Screen::safeArea(), Rect::MinMaxRect(0, 40, 1080, 1820), "back upright");
  // 700 + 700 is more than the portrait width of 1080, so the width stops at 0 instead of becoming
  // -320.
  ASSERT_TRUE(screen.SetSafeAreaInsets({700, 0, 700, 0}));
  EXPECT_EQ(Screen::safeArea().width, 0) << "insets that meet";
  EXPECT_FALSE(screen.SetSafeAreaInsets({-1, 0, 0, 0}));
  EXPECT_FALSE(screen.SetSafeAreaInsets({0, std::nanf(""), 0, 0}));
  // The two refused calls left the last accepted insets in place.
  EXPECT_EQ(screen.safeAreaInsets().left, 700);
}

TEST_F(ScreenTest, ImpossibleValuesChangeNothing) {
  LogCapture log;
  Screen::SetOrientation(O::Unknown);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screen.SetOrientation: unknown is not an orientation the screen can take; nothing changed"));
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  // A refused orientation must not switch auto-rotation off as an accepted one does.
  EXPECT_TRUE(Screen::autoRotation());
  EXPECT_FALSE(screen.SetSize(0, 1080));
  EXPECT_FALSE(screen.SetSize(1920, -1));
  EXPECT_FALSE(screen.SetDpi(0));
  EXPECT_FALSE(screen.SetDpi(std::nanf("")));
  // AutoRotation is valid for Screen::SetOrientation but not here, since a device is always held
  // in some actual orientation.
  EXPECT_FALSE(screen.SetDeviceOrientation(O::AutoRotation));
  EXPECT_FALSE(screen.SetDeviceOrientation(O::Unknown));
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::dpi(), 400.0f);
  EXPECT_EQ(screen.deviceOrientation(), O::LandscapeLeft);
}

TEST(ScreenFacadeTest, WithoutAPlatformReadsDefaultsAndWarnsOnChanges) {
  // A precondition: a platform still alive from an earlier test would answer the calls below.
  ASSERT_EQ(Platform::Current(), nullptr);
  LogCapture log;
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  Screen::SetOrientation(O::Portrait);
  Screen::SetAutorotateToPortrait(false);
  EXPECT_EQ(Screen::orientation(), O::LandscapeLeft);
  EXPECT_TRUE(Screen::autorotateToPortrait());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screen.SetOrientation: no platform is running; nothing changed"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Screen.SetAutorotateToPortrait: no platform is running; nothing changed"));
}

TEST(ScreenOrientationTextTest, NamesRoundTrip) {
  for (O o : {O::Unknown, O::Portrait, O::PortraitUpsideDown, O::LandscapeLeft, O::LandscapeRight, O::AutoRotation}) {
    O read = O::Unknown;
    ASSERT_TRUE(ParseScreenOrientation(ToText(o), &read)) << ToText(o);
    EXPECT_EQ(read, o);
  }
  // Starts at a value other than the one named below, so a failed parse that wrote its output
  // would show.
  O kept = O::Portrait;
  EXPECT_FALSE(ParseScreenOrientation("LandscapeLeft", &kept));
  EXPECT_FALSE(ParseScreenOrientation("", &kept));
  EXPECT_EQ(kept, O::Portrait);
}

}  // namespace
}  // namespace engine
