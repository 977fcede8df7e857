/*
 * Checks that AndroidRotationFix turns the screen to landscape left on Android alone, and that it
 * is gone by the time the call that creates it returns, while its object lives on. One test adds
 * it directly, once per platform in a table; the other gets it by instantiating a template that
 * also holds a second component.
 */
#include "app/layout/android_rotation_fix.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/layout/layout_test_world.h"

namespace {

using engine::DevicePlatform;
using engine::ScreenOrientation;

// One row of the table: the platform to simulate and the orientation expected after a portrait
// start. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct RotationCase {
  const char* name;
  DevicePlatform platform;
  ScreenOrientation expected;
};

class AndroidRotationFixTest : public layout_test::LayoutWorld,
                               public ::testing::WithParamInterface<RotationCase> {};

TEST_P(AndroidRotationFixTest, FixesLandscapeLeftOnAndroidOnlyAndRemovesItselfEverywhere) {
  const RotationCase& c = GetParam();
  device().SetPlatform(c.platform);
  // Starting from portrait makes both outcomes visible: a change on Android, none elsewhere.
  ASSERT_TRUE(screen().SetOrientation(ScreenOrientation::Portrait));
  engine::GameObject* go = world.CreateGameObject("Fix");
  EXPECT_EQ(go->AddComponent<AndroidRotationFix>(), nullptr) << "gone by the end of its creation call";
  EXPECT_EQ(go->GetComponent<AndroidRotationFix>(), nullptr);
  EXPECT_EQ(screen().orientation(), c.expected);
  world.Step();
  EXPECT_TRUE(go->activeSelf()) << "the object stays";
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, AndroidRotationFixTest,
    ::testing::Values(RotationCase{"Android", DevicePlatform::Android, ScreenOrientation::LandscapeLeft},
                      RotationCase{"IOS", DevicePlatform::IOS, ScreenOrientation::Portrait},
                      RotationCase{"Desktop", DevicePlatform::Desktop, ScreenOrientation::Portrait}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Notes its creation call, to see that removing the fix skips no neighbour.
class Neighbour : public engine::Behaviour {
  ENGINE_COMPONENT(Neighbour, engine::Behaviour)

 public:
  void Awake() override { awoken = true; }
  bool awoken = false;
};

// Has no parameter, so its test runs once instead of once per platform.
class AndroidRotationFixInSceneTest : public layout_test::LayoutWorld {};

TEST_F(AndroidRotationFixInSceneTest, AnInstantiatedObjectLosesTheFixAndKeepsItsOtherComponents) {
  device().SetPlatform(DevicePlatform::Android);
  engine::GameObject* templ = world.CreateTemplateObject("Scene Root");
  // Added ahead of Neighbour, so that the fix removes itself while Neighbour still has its turn to
  // come.
  templ->AddComponent<AndroidRotationFix>();
  templ->AddComponent<Neighbour>();
  // The fix acts when it is created on a live object, not on a template, so only the copy loses
  // it.
  engine::GameObject* live = world.Instantiate(*templ);
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->GetComponent<AndroidRotationFix>(), nullptr);
  ASSERT_NE(live->GetComponent<Neighbour>(), nullptr);
  EXPECT_TRUE(live->GetComponent<Neighbour>()->awoken);
  EXPECT_NE(templ->GetComponent<AndroidRotationFix>(), nullptr) << "the template keeps it for the next copy";
}

}  // namespace
