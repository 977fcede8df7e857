#include "app/presentation/restart_root.h"

#include <gtest/gtest.h>

#include "app/presentation/extra_buttons.h"
#include "app/presentation/register_story_start.h"
#include "app/story/page.h"
#include "engine/core/log.h"
#include "tests/app/story/story_test_world.h"

namespace {

using engine::Vector3;
using story_test::StoryWorld;

// A 2D holder with the restart root under it at ten times the size, and the restart button's
// ExtraButtons starting pages there.
struct RestartRootWorld {
  explicit RestartRootWorld(StoryWorld& s) {
    RegisterStoryStartComponents(story_test::Registry());
    holder = s.world.CreateGameObject("PageHolder")->transform();
    holder->SetPosition(Vector3(2, 1, 0));
    root = s.world.CreateGameObject("RestartRoot")->AddComponent<RestartRoot>();
    root->transform()->SetParent(holder, false);
    root->transform()->SetLocalScale(Vector3(10, 10, 10));
    buttons = s.world.CreateGameObject("RestartButton")->AddComponent<ExtraButtons>();
    buttons->mmtsr = root->gameObject();
    root->extraButtons = buttons;
  }
  // Makes the fixture's forest the start page the button restarts from; false if it is missing.
  bool StartFromTheForest(StoryWorld& s) {
    std::string error;
    engine::GameObject* startTemplate = s.store().LoadTemplate("Pages/Forest", &error);
    EXPECT_TRUE(startTemplate) << error;
    if (!startTemplate) return false;
    startTemplate->GetComponent<Page>()->start = true;
    root->startPage = "Pages/Forest";
    return true;
  }
  engine::Transform* holder = nullptr;
  RestartRoot* root = nullptr;
  ExtraButtons* buttons = nullptr;
};

// The restarted page ends up on the holder itself, at full size where the holder is, so its page
// changes shift the holder and size their pages as the scene's own start page's do.
TEST(RestartRootTest, RestartedPageIsHandedToTheHolderAtFullSize) {
  StoryWorld s(story_test::FixtureDir() / "resources");
  s.AddCamera();
  RestartRootWorld r(s);
  ASSERT_TRUE(r.StartFromTheForest(s));

  r.root->Restart();
  ASSERT_EQ(r.root->transform()->childCount(), 1);
  Page* restarted = r.root->transform()->GetChild(0)->GetComponent<Page>();
  ASSERT_TRUE(restarted);
  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == restarted; }, 200));
  EXPECT_EQ(r.root->transform()->childCount(), 0);
  EXPECT_EQ(restarted->transform()->parent(), r.holder);
  EXPECT_EQ(restarted->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(restarted->transform()->lossyScale(), Vector3(1, 1, 1));
  EXPECT_EQ(restarted->transform()->position(), r.holder->position());
}

// A start page that cannot be had leaves the story as it is, rather than ending it with nothing
// in its place.
TEST(RestartRootTest, MissingStartPageKeepsTheStoryGoing) {
  StoryWorld s(story_test::FixtureDir() / "resources");
  s.AddCamera();
  RestartRootWorld r(s);
  ASSERT_TRUE(r.StartFromTheForest(s));
  Page* playing = s.MakePage("Forest");
  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == playing; }, 200));
  r.root->startPage = "Pages/NoSuchPage";
  engine::LogCapture log;
  r.root->Restart();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("no start page \"Pages/NoSuchPage\""), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(Page::_instance.get(), playing);
  EXPECT_EQ(r.root->transform()->childCount(), 0);
}

}  // namespace
