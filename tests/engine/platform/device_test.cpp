/*
 * Checks the static Device facts by changing them through the headless platform's device and
 * screen. The getters take no platform argument, so each test that reads them keeps its own
 * headless platform alive in a local variable meanwhile.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

TEST(DeviceTest, FactsAreSettableAndMobileMeansAndroidOrIos) {
  auto p = Platform::Headless();
  EXPECT_EQ(Device::model(), "Desktop");
  EXPECT_EQ(Device::platform(), DevicePlatform::Desktop);
  EXPECT_FALSE(Device::isEditor());
  struct Case {
    DevicePlatform platform;
    bool mobile;
  };
  for (const Case& c : {Case{DevicePlatform::Android, true}, Case{DevicePlatform::IOS, true},
                        Case{DevicePlatform::Desktop, false}}) {
    p->headlessDevice()->SetPlatform(c.platform);
    EXPECT_EQ(Device::isMobile(), c.mobile) << ToText(c.platform);
  }
  p->headlessDevice()->SetModel("iPad8,1");
  EXPECT_EQ(Device::model(), "iPad8,1");
}

TEST(DeviceTest, DisplayDensityFallsBackToTheScreenDpi) {
  auto p = Platform::Headless();
  p->headlessScreen()->SetDpi(560);
  EXPECT_EQ(Device::displayDpi(), Vector2(560, 560));
  ASSERT_TRUE(p->headlessDevice()->SetDisplayDpi(Vector2(403.4f, 401.2f)));
  EXPECT_EQ(Device::displayDpi(), Vector2(403.4f, 401.2f));
  // A zero or NaN on one axis rejects the whole pair, and the earlier 403.4 by 401.2 stays in
  // force.
  EXPECT_FALSE(p->headlessDevice()->SetDisplayDpi(Vector2(0, 400)));
  EXPECT_FALSE(p->headlessDevice()->SetDisplayDpi(Vector2(400, std::nanf(""))));
  EXPECT_EQ(Device::displayDpi(), Vector2(403.4f, 401.2f));
  // Clearing the override brings back the screen's 560 on both axes.
  ASSERT_TRUE(p->headlessDevice()->SetDisplayDpi(std::nullopt));
  EXPECT_EQ(Device::displayDpi(), Vector2(560, 560));
}

TEST(DeviceTest, PlatformNamesRoundTrip) {
  for (DevicePlatform d : {DevicePlatform::Android, DevicePlatform::IOS, DevicePlatform::Desktop}) {
    // Starts as Desktop, so for that row only the return value proves the parse.
    DevicePlatform read = DevicePlatform::Desktop;
    ASSERT_TRUE(ParseDevicePlatform(ToText(d), &read));
    EXPECT_EQ(read, d);
  }
  DevicePlatform kept = DevicePlatform::IOS;
  // Names are case-sensitive, and a failed parse leaves the output as it was.
  EXPECT_FALSE(ParseDevicePlatform("Android", &kept));
  EXPECT_EQ(kept, DevicePlatform::IOS);
}

}  // namespace
}  // namespace engine
