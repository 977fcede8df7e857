/*
 * Runs the same scene once per device model and checks that DisableOniPad sets the parts picked by
 * its flags off on a tablet and on elsewhere, and leaves unpicked parts alone. The model is set
 * before the SDK component is created, the objects under test follow, and a single world step lets
 * the components act before the states are read.
 */
#include "app/sdk/disable_on_ipad.h"

#include <gtest/gtest.h>

#include <string>

#include "app/sdk/flenn_cube_sdk.h"
#include "engine/physics/box_collider.h"
#include "engine/render/sprite_renderer.h"
#include "tests/app/sdk/sdk_shell_world.h"

namespace {

struct PadCase {
  const char* name;
  const char* model;
  bool expected;  // the state every chosen part ends in
};

class DisableOniPadTest : public sdk_shell_test::SdkShellWorld, public ::testing::WithParamInterface<PadCase> {
 protected:
  // Static members outlive a single world, so they are reset on both sides of a case; otherwise
  // the tablet run could colour the phone run that follows.
  DisableOniPadTest() { FlennCube::FlennCubeSDK::ResetStaticState(); }
  ~DisableOniPadTest() override { FlennCube::FlennCubeSDK::ResetStaticState(); }
};

TEST_P(DisableOniPadTest, SwitchesTheChosenPartsToNotATablet) {
  const PadCase& c = GetParam();
  device().SetModel(c.model);
  world.CreateGameObject("FlennCubeSDK")->AddComponent<FlennCube::FlennCubeSDK>();

  engine::GameObject* chosen = world.CreateGameObject("Chosen");
  auto* renderer = chosen->AddComponent<engine::SpriteRenderer>();
  auto* collider = chosen->AddComponent<engine::BoxCollider>();
  // Both parts start in the opposite of the expected state, so a component that does nothing fails
  // in either case: true must become false on the tablet, false must become true on the phone.
  renderer->SetEnabled(!c.expected);
  collider->SetEnabled(!c.expected);
  auto* hide = chosen->AddComponent<DisableOniPad>();
  hide->disableRender = true;
  hide->disableCollider = true;

  engine::GameObject* whole = world.CreateGameObject("Whole");
  whole->AddComponent<DisableOniPad>()->disableGameobject = true;

  // With no flag set the component must not touch the renderer, even on the tablet.
  engine::GameObject* untouched = world.CreateGameObject("Untouched");
  auto* keptRenderer = untouched->AddComponent<engine::SpriteRenderer>();
  untouched->AddComponent<DisableOniPad>();

  world.Step();
  EXPECT_EQ(renderer->enabled(), c.expected);
  EXPECT_EQ(collider->enabled(), c.expected);
  EXPECT_EQ(whole->activeSelf(), c.expected);
  EXPECT_TRUE(keptRenderer->enabled());
}

INSTANTIATE_TEST_SUITE_P(Devices, DisableOniPadTest,
                         ::testing::Values(PadCase{"OnATabletHides", "iPad8,1", false},
                                           PadCase{"OnAPhoneShows", "iPhone14,3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
