/*
 * Builds tracking objects from YAML text and checks that the registered names reach the right
 * fields, enum values and methods. One path goes from text through the object builder to an
 * instantiated copy, the other writes a scene file and loads it twice through the world. The
 * fixture's base class has already registered the tracking components, so the tests add the core
 * ones to the same registry.
 */
#include "app/tracking/register_tracking.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/tracking/input_velocity.h"
#include "engine/content/object_builder.h"
#include "engine/content/scene_files.h"
#include "engine/content/yaml_reader.h"
#include "tests/app/tracking/tracking_test_world.h"

namespace {

class RegisterTrackingTest : public tracking_test::TrackingWorld {
 protected:
  // Hands build errors back in the result for the caller to judge, since one test wants them. It
  // may run more than once in a test, so the core components are then registered again in the same
  // registry.
  engine::BuildResult Build(const std::string& yaml) {
    engine::RegisterCoreComponents(registry);
    engine::YamlResult parsed = engine::ReadYaml(yaml, "scenes/main.yaml");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return engine::BuildObjectTree(world, registry, nullptr, parsed.value, "scenes/main.yaml");
  }
};

TEST_F(RegisterTrackingTest, ContentFillsTheHubAndTheMotionInputs) {
  engine::BuildResult built = Build(R"(
name: Hub
components:
  - type: FlennMultiTarget
    trackingHandleType: DisableSelected
    FlennMultiTargetScalerRoot: {object: Scaled, component: Transform}
    selectToDisable: [{object: Scaled/Content}]
  - type: InputRelativeRotation
  - type: InputVelocity
    imageTarget: {object: "", component: FlennMultiTarget}
    shouldCooldown: true
    cooldownDuration: 0.5
    sampleRate: 4
    velocityThreshold: 0.3
children:
  - name: Scaled
    children: [{name: Content}]
  - name: Loader
    components: [{type: FlennMultiTargetGenerator}, {type: DND}]
)");
  ASSERT_TRUE(built.ok()) << built.errors[0];
  engine::GameObject* hubObject = world.Instantiate(*built.roots[0]);
  auto* hub = hubObject->GetComponent<FlennMultiTarget>();
  EXPECT_EQ(hub->trackingHandleType, HandleType::DisableSelected);
  // The references must point into the instantiated copy and not back into the tree it was built
  // from, so they are compared with objects found under hubObject.
  EXPECT_EQ(hub->FlennMultiTargetScalerRoot.get(), hubObject->transform()->Find("Scaled"));
  ASSERT_EQ(hub->selectToDisable.size(), 1u);
  EXPECT_EQ(hub->selectToDisable[0].get(), hubObject->transform()->Find("Scaled/Content")->gameObject());
  auto* velocity = hubObject->GetComponent<InputVelocity>();
  EXPECT_EQ(velocity->imageTarget.get(), hub);
  EXPECT_TRUE(velocity->shouldCooldown);
  EXPECT_FLOAT_EQ(velocity->cooldownDuration, 0.5f);
  EXPECT_EQ(velocity->sampleRate, 4);
  EXPECT_FLOAT_EQ(velocity->velocityThreshold, 0.3f);
  // Methods are registered by name just as fields are, and a missing registration shows here as a
  // null lookup.
  EXPECT_NE(InputVelocity::StaticType().FindMethod("Cooldown"), nullptr);

  // An unknown enum name has to fail the build with an error instead of quietly leaving the
  // default value.
  engine::BuildResult bad = Build("name: Hub\ncomponents:\n  - {type: FlennMultiTarget, trackingHandleType: HideChildren}\n");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.errors[0].find("HideChild"), std::string::npos) << bad.errors[0];
}

TEST_F(RegisterTrackingTest, ALoadedSceneFindsItsScalerRootAndAReloadKeepsTheFirstHub) {
  engine::RegisterCoreComponents(registry);
  const std::string scene = data.Path("main.yaml");
  {
    // The inner block closes the stream, so the whole text is on disk before the scene is loaded.
    std::ofstream out(scene);
    out << "objects:\n"
           "  - name: Hub\n"
           "    components: [{type: FlennMultiTarget}]\n"
           "    children: [{name: FlennMultiTargetScalerRoot, children: [{name: Page}]}]\n";
  }
  engine::UseSceneFiles(world, registry, nullptr, {scene});
  ASSERT_TRUE(world.LoadSceneNow(0));
  FlennMultiTarget* hub = FlennMultiTarget::instance();
  ASSERT_NE(hub, nullptr);
  // The scene text sets no scaler root, so the hub has to find the child by its name.
  ASSERT_NE(hub->FlennMultiTargetScalerRoot.get(), nullptr) << "looked up by name from the creation call";
  EXPECT_EQ(hub->FlennMultiTargetScalerRoot.get(), hub->transform()->Find("FlennMultiTargetScalerRoot"));

  world.Step();
  ASSERT_TRUE(world.LoadSceneNow(0));
  EXPECT_EQ(FlennMultiTarget::instance(), hub) << "the hub outlives the load; the scene's new one goes";
  int hubs = 0;
  // Counted without another step, so the second hub must have left the root objects by the time
  // the load returns.
  for (engine::Transform* root : world.rootObjects())
    if (root->gameObject()->name() == "Hub") ++hubs;
  EXPECT_EQ(hubs, 1);
}

}  // namespace
