/*
 * Checks the tracking core, the component that adds the other SDK services to its own object and
 * passes its scale factor and debug setting on to them. The SDK scene creates the core, whose
 * creation call adds the services one after another, each reading the core while it is created.
 * Later scale changes go through UpdateScale to the cached dataset, the stored factor and the
 * content root. There is one core per world, held as a static instance, and a second one gives way
 * to it.
 */
#include "app/remote/flenn_cube_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/remote/flenn_conf.h"
#include "app/remote/flenn_multi_target_core.h"
#include "app/sdk/flenn_utility.h"
#include "app/sdk/headset_compatibility_core.h"
#include "tests/app/sdk/sdk_data_fixture.h"

namespace {

using FlennCube::FlennConf;
using FlennCube::FlennCubeCore;
using FlennCube::FlennMultiTargetCore;
using FlennCube::HeadsetCompatibilityCore;

class FlennCubeCoreTest : public sdk_test::SdkDataTest {
 protected:
  // Offline, the services' own checks send nothing, so no reply can change the dataset or the
  // configuration under a test.
  FlennCubeCoreTest() { network().SetReachable(false); }
};

TEST_F(FlennCubeCoreTest, CreationAddsTheServicesInOrderAndTheySeeTheCoresSettings) {
  engine::LogCapture log;
  LoadSdkScene(/*debugMode=*/true, /*cubeScaleFactor=*/0.05f);
  engine::GameObject* manager = world_->Find("FlennCubeSDK");
  ASSERT_NE(manager, nullptr);
  // The component list is in order of addition, so it also shows the order in which the core
  // created its services; the core comes before them because they read it.
  std::vector<std::string> types;
  for (const auto& component : manager->components()) types.push_back(component->GetType().name());
  EXPECT_EQ(types, (std::vector<std::string>{"Transform", "FlennCubeCore", "HeadsetCompatibilityCore",
                                             "FlennMultiTargetCore", "FlennConf"}));
  EXPECT_EQ(FlennCubeCore::instance(), manager->GetComponent<FlennCubeCore>());
  EXPECT_EQ(HeadsetCompatibilityCore::instance(), manager->GetComponent<HeadsetCompatibilityCore>());
  EXPECT_EQ(FlennMultiTargetCore::instance(), manager->GetComponent<FlennMultiTargetCore>());
  // Each service read the core in its own creation call.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Set To Debug mode"));
  EXPECT_TRUE(FlennMultiTargetCore::debug);
  // The factor given to the scene, 0.05, must be in the description by the end of creation,
  // without a frame having run.
  EXPECT_EQ(DataFile("/pbsdkdata/multicube/FlennCube.xml").find("size=\"0.05 0.05\"/>") != std::string::npos,
            true);
  EXPECT_TRUE(DataFileExists("/PBSK/PBSDK"));
}

TEST_F(FlennCubeCoreTest, ASecondCoreRemovesItselfAndAddsNothing) {
  LoadSdkScene();
  FlennCubeCore* first = FlennCubeCore::instance();
  engine::LogCapture log;
  engine::GameObject* other = world_->CreateGameObject("Other");
  other->AddComponent<FlennCubeCore>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "More than 1 FlennCubeCore!!!"));
  // The second core must stop before it adds services, or each of them would be a duplicate too.
  EXPECT_EQ(other->GetComponent<HeadsetCompatibilityCore>(), nullptr);
  EXPECT_EQ(other->GetComponent<FlennMultiTargetCore>(), nullptr);
  // Created outside a frame, the second core is removed by the time the next frame has run.
  Frame();
  EXPECT_EQ(other->GetComponent<FlennCubeCore>(), nullptr);
  EXPECT_NE(world_->Find("Other"), nullptr);  // its object stays
  EXPECT_EQ(FlennCubeCore::instance(), first);
}

TEST_F(FlennCubeCoreTest, ASecondCoreMadeDuringAFrameGoesAtOnce) {
  LoadSdkScene();
  engine::GameObject* other = world_->CreateGameObject("Other");
  bool checked = false;
  // The hook runs in each frame, so the flag limits the test to the first one. The component is
  // looked up inside the hook, right after it is added, because a later look could not tell
  // immediate removal from removal at the end of the frame.
  world_->AddFrameHook(engine::FramePhase::Render, [&] {
    if (checked) return;
    checked = true;
    other->AddComponent<FlennCubeCore>();
    EXPECT_EQ(other->GetComponent<FlennCubeCore>(), nullptr);
  });
  Frame();
  EXPECT_TRUE(checked);
}

TEST_F(FlennCubeCoreTest, UpdateScaleRescalesTheDatasetAndTheContentRoot) {
  LoadSdkScene();
  engine::GameObject* root = world_->CreateGameObject(FlennCubeCore::kScalerRootName);
  Frame();
  FlennCubeCore* core = FlennCubeCore::instance();
  // UpdateScale takes the factor from this field, so the field is set first.
  core->cubeScaleFactor = 0.1f;
  engine::LogCapture log;
  core->UpdateScale();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Core trigger UpdateScale"));
  EXPECT_EQ(root->transform()->localScale(), engine::Vector3(0.1f, 0.1f, 0.1f));
  EXPECT_NE(DataFile("/pbsdkdata/multicube/FlennCube.xml").find("size=\"0.1 0.1\"/>"), std::string::npos);
  // The factor is stored along with the rewrite, so the next start finds it equal and has nothing
  // to rescale.
  EXPECT_EQ(FlennCube::FlennUtility::GetFloat("cubeScaleFactor"), 0.1f);
  // Without the root only the dataset changes.
  world_->DestroyImmediate(root);
  core->cubeScaleFactor = 0.2f;
  core->UpdateScale();
  EXPECT_NE(DataFile("/pbsdkdata/multicube/FlennCube.xml").find("size=\"0.2 0.2\"/>"), std::string::npos);
}

TEST_F(FlennCubeCoreTest, RegisteredSettingsAndCallsByName) {
  const engine::ComponentType* type = registry_.Find("FlennCubeCore");
  ASSERT_NE(type, nullptr);
  // Scenes set these fields by name, so the exact list and spelling are part of what is tested.
  EXPECT_EQ(registry_.FieldNames(*type->type), (std::vector<std::string>{"cubeScaleFactor", "debugMode"}));
  for (const char* name : {"FlennMultiTargetCore", "FlennConf", "HeadsetCompatibilityCore"})
    EXPECT_NE(registry_.Find(name), nullptr) << name;
  // Methods called by name are looked up as strings, which the compiler does not check; a renamed
  // method that was not registered again fails here.
  EXPECT_NE(FlennMultiTargetCore::StaticType().FindMethod("StartUpdateFiles"), nullptr);
  EXPECT_NE(HeadsetCompatibilityCore::StaticType().FindMethod("SetReady"), nullptr);
  EXPECT_NE(FlennConf::StaticType().FindMethod("StartCheckUpdate"), nullptr);
}

}  // namespace
