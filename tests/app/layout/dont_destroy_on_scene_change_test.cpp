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
    // Scene 0: "Keeper" with a marked child "Marked", and an unmarked "Plain". Scene 1: "Next".
    world.SetSceneLoader(
        [](engine::World& w, int index, std::vector<engine::GameObject*>& roots, std::string*) {
          if (index == 1) {
            roots.push_back(w.CreateTemplateObject("Next"));
            return true;
          }
          engine::GameObject* keeper = w.CreateTemplateObject("Keeper");
          engine::GameObject* marked = w.CreateTemplateObject("Marked");
          marked->transform()->SetParent(keeper->transform(), false);
          marked->AddComponent<DontDestroyOnSceneChange>();
          roots.push_back(keeper);
          roots.push_back(w.CreateTemplateObject("Plain"));
          return true;
        },
        2);
    ASSERT_TRUE(world.LoadSceneNow(0));
  }
};

TEST_F(DontDestroyOnSceneChangeTest, AfterItsFirstFrameItsWholeTreeSurvivesASceneLoad) {
  world.Step();
  ASSERT_TRUE(world.LoadSceneNow(1));
  EXPECT_NE(world.Find("Keeper/Marked"), nullptr) << "the mark keeps the object's root and so itself";
  EXPECT_EQ(world.Find("Plain"), nullptr);
  EXPECT_NE(world.Find("Next"), nullptr);
}

TEST_F(DontDestroyOnSceneChangeTest, ALoadBeforeItsFirstFrameTakesItAlong) {
  ASSERT_TRUE(world.LoadSceneNow(1));
  EXPECT_EQ(world.Find("Keeper"), nullptr);
}

}  // namespace
