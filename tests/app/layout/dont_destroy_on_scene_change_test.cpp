/*
 * Checks which objects outlive a scene load: a root with DontDestroyOnSceneChange stays, children
 * included, once it has had a frame, while a marked child goes with its unmarked root. The fixture
 * installs a loader for two scenes and loads scene 0; each test then loads scene 1 and looks
 * objects up by name or path.
 */
#include "app/layout/dont_destroy_on_scene_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/layout/layout_test_world.h"

namespace {

class DontDestroyOnSceneChangeTest : public layout_test::LayoutWorld {
 protected:
  void SetUp() override {
    LayoutWorld::SetUp();
    // Scene 0: a marked root "Keeper" with a child "Inside"; an unmarked "Plain" with a marked
    // child "Marked". Scene 1: "Next".
    world.SetSceneLoader(
        [](engine::World& w, int index, std::vector<engine::GameObject*>& roots, std::string*) {
          if (index == 1) {
            roots.push_back(w.CreateTemplateObject("Next"));
            return true;
          }
          engine::GameObject* keeper = w.CreateTemplateObject("Keeper");
          keeper->AddComponent<DontDestroyOnSceneChange>();
          w.CreateTemplateObject("Inside")->transform()->SetParent(keeper->transform(), false);
          engine::GameObject* plain = w.CreateTemplateObject("Plain");
          engine::GameObject* marked = w.CreateTemplateObject("Marked");
          marked->transform()->SetParent(plain->transform(), false);
          marked->AddComponent<DontDestroyOnSceneChange>();
          // Only roots are handed over; Inside and Marked come along through their parents.
          roots.push_back(keeper);
          roots.push_back(plain);
          return true;
        },
        2);
    ASSERT_TRUE(world.LoadSceneNow(0));
  }
};

TEST_F(DontDestroyOnSceneChangeTest, AfterItsFirstFrameARootSurvivesASceneLoadWithItsTree) {
  // Set up before the step, so that it is listening when the first frame gives the warning.
  engine::LogCapture log;
  world.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Only root objects are kept across scene loads: 'Marked' has a parent"));
  ASSERT_TRUE(world.LoadSceneNow(1));
  EXPECT_NE(world.Find("Keeper/Inside"), nullptr);
  EXPECT_EQ(world.Find("Plain"), nullptr) << "a marked child keeps neither itself nor its root";
  EXPECT_EQ(world.Find("Marked"), nullptr);
  EXPECT_NE(world.Find("Next"), nullptr);
}

TEST_F(DontDestroyOnSceneChangeTest, ALoadBeforeItsFirstFrameTakesItAlong) {
  // No step has run since scene 0 was loaded, so the mark has not taken effect and Keeper goes
  // like an unmarked root.
  ASSERT_TRUE(world.LoadSceneNow(1));
  EXPECT_EQ(world.Find("Keeper"), nullptr);
}

}  // namespace
