/*
 * Restarts a running story through ExtraButtons and checks that the old pages are gone as soon as
 * the click returns, while the saved story variables survive into the fresh copy.
 */
#include "app/presentation/extra_buttons.h"

#include <gtest/gtest.h>

#include "app/presentation/register_story_start.h"
#include "app/story/page.h"
#include "engine/core/log.h"
#include "tests/app/story/story_test_world.h"

namespace {

using story_test::StoryWorld;

TEST(ExtraButtonsTest, RestartLeavesNoPageOfTheOldStoryAndStartsAFreshCopy) {
  StoryWorld s(story_test::FixtureDir() / "resources");
  RegisterStoryStartComponents(story_test::Registry());
  s.AddCamera();
  std::string error;
  engine::GameObject* startTemplate = s.store().LoadTemplate("Pages/Forest", &error);
  ASSERT_TRUE(startTemplate) << error;
  // Set on the template itself, so the copy that resetClick makes from it is a start page too.
  startTemplate->GetComponent<Page>()->start = true;
  Page* first = s.MakePage("Forest");
  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == first && first->upPage && first->downPage; }, 200));
  // These references turn false once their objects are destroyed, which lets the loop after the
  // click test them without touching dead pages.
  std::vector<engine::Ref<engine::GameObject>> old = {first->gameObject(), first->upPage->gameObject(),
                                                       first->downPage->gameObject()};
  s.prefs().SetInt(story_test::StoryKey("courage"), 7);

  engine::GameObject* story = s.world.CreateGameObject("StoryRoot");
  auto* buttons = s.world.CreateGameObject("Buttons")->AddComponent<ExtraButtons>();
  buttons->mmtsr = story;
  engine::LogCapture log;
  buttons->resetClick(startTemplate);
  for (const auto& page : old) EXPECT_FALSE(page) << "a page of the old story is still alive";
  ASSERT_EQ(story->transform()->childCount(), 1);
  engine::Transform* copy = story->transform()->GetChild(0);
  EXPECT_EQ(copy->localScale(), engine::Vector3(0.1f, 0.1f, 0.1f));
  EXPECT_TRUE(log.Contains(copy->gameObject()->name() + " is TrueTrue"));

  Page* restarted = copy->GetComponent<Page>();
  ASSERT_TRUE(s.world.RunUntil([&] { return Page::_instance.get() == restarted; }, 200));
  // A higher value is accepted as well, since the restarted page has already run by now; a wiped
  // variable would fall below 7.
  EXPECT_GE(s.prefs().GetInt(story_test::StoryKey("courage")), 7) << "story variables are kept";
}

}  // namespace
