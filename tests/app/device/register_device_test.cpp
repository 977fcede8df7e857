/*
 * Builds the bridge and the recorder from YAML with the registered components, then checks that
 * content values, object references and the methods called by name all arrive. Each test goes
 * through reading, building a tree and instantiating its root, stopping at the first step that
 * fails.
 */
#include "app/device/register_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/device/flenn_android_bridge.h"
#include "app/device/recording_manager.h"
#include "app/input/register_input.h"
#include "engine/content/object_builder.h"
#include "engine/content/yaml_reader.h"
#include "engine/platform/platform.h"

namespace {

TEST(RegisterDevice, ContentFillsTheBridgesRecordingSettingsAndItsAnswersAreReachable) {
  engine::Registry registry;
  engine::RegisterCoreComponents(registry);
  RegisterDeviceComponents(registry);
  auto platform = engine::Platform::Headless();
  engine::World world;
  engine::YamlResult parsed = engine::ReadYaml(R"(
name: AndroidBridge
components:
  - {type: FlennAndroidBridge, isRecordDeviceResolutionI: true, resolutionI: 1080, frameRateI: 60}
  - {type: FlennIOSBridge}
)", "scenes/main.yaml");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  engine::BuildResult built = engine::BuildObjectTree(world, registry, nullptr, parsed.value, "scenes/main.yaml");
  // The streamed message is evaluated only when the assertion fails, so errors[0] is not read from
  // the empty list of a good build.
  ASSERT_TRUE(built.ok()) << built.errors[0];
  // The built root serves as a template; its settings reach the static fields when this copy
  // awakes.
  world.Instantiate(*built.roots[0]);
  EXPECT_TRUE(FlennAndroidBridge::isRecordDeviceResolution);
  EXPECT_EQ(FlennAndroidBridge::resolution, 1080);
  EXPECT_EQ(FlennAndroidBridge::frameRate, 60);
  // Plugin messages name their handler as text, so each of these spellings, odd ones included, has
  // to be found in the type's method table.
  for (const char* answer :
       {"OnPermit", "NotPermit", "OnDeniedPermissionByUser", "OnDdialogueButtonClicked", "ScreenRecordingPermission"})
    EXPECT_NE(FlennAndroidBridge::StaticType().FindMethod(answer), nullptr) << answer;
}

TEST(RegisterDevice, ContentWiresTheRecorderToItsButtonAndCamera) {
  engine::Registry registry;
  engine::RegisterCoreComponents(registry);
  RegisterInputComponents(registry);
  RegisterDeviceComponents(registry);
  auto platform = engine::Platform::Headless();
  engine::World world;
  engine::YamlResult parsed = engine::ReadYaml(R"(
name: Shell
children:
  - {name: Record, components: [{type: ToggleSprite}]}
  - {name: RecordingCamera}
  - name: Recorder
    components:
      - {type: RecordingManager, RecordingButton: {object: Record}, fullscreenRecordingCamera: {object: RecordingCamera}}
)", "scenes/main.yaml");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  engine::BuildResult built = engine::BuildObjectTree(world, registry, nullptr, parsed.value, "scenes/main.yaml");
  ASSERT_TRUE(built.ok()) << built.errors[0];
  engine::GameObject* root = world.Instantiate(*built.roots[0]);
  RecordingManager* recorder = RecordingManager::instance();
  ASSERT_NE(recorder, nullptr);
  // Content names an object in both references, but this field holds a component, so the
  // ToggleSprite is looked up on "Record"; the camera field takes the object itself.
  ASSERT_NE(recorder->RecordingButton.get(), nullptr);
  EXPECT_EQ(recorder->RecordingButton->gameObject()->name(), "Record");
  ASSERT_NE(recorder->fullscreenRecordingCamera.get(), nullptr);
  EXPECT_EQ(recorder->fullscreenRecordingCamera->name(), "RecordingCamera");
  for (const char* action : {"ToggleRecording", "StopRec", "ResetBusyStatus"})
    EXPECT_NE(RecordingManager::StaticType().FindMethod(action), nullptr) << action;
  // Destroying the recorder clears its static instance and removes its listener, so neither
  // outlasts this world.
  world.DestroyImmediate(root);
}

}  // namespace
