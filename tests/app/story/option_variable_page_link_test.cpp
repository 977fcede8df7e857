/*
 * Checks a node that copies a stored string into the linkedPage of the Option on its object. The
 * variable has to be stored and the node named before activation, because the copy happens then.
 */
#include "app/story/option_variable_page_link.h"

#include <gtest/gtest.h>

#include "tests/app/story/story_test_world.h"

namespace {

TEST(OptionVariablePageLinkTest, TakesTheLinkOnceAtCreation) {
  story_test::StoryWorld s;
  s.prefs().SetString(story_test::StoryKey("nextPlace"), "River");
  engine::LogCapture log;
  engine::GameObject* go = s.world.CreateGameObject("ByVariable");
  go->SetActive(false);
  auto* option = go->AddComponent<Option>();
  go->AddComponent<OptionVariablePageLink>()->variableName = "nextPlace";
  go->SetActive(true);
  EXPECT_EQ(option->linkedPage, "River");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Setting Option link to: River"));
}

TEST(OptionVariablePageLinkTest, WithoutAnOptionItLogsInsteadOfFailing) {
  story_test::StoryWorld s;
  // Opened before the object is activated, since the missing Option is reported at that moment.
  engine::LogCapture log;
  engine::GameObject* go = s.world.CreateGameObject("Loose");
  go->SetActive(false);
  go->AddComponent<OptionVariablePageLink>()->variableName = "nextPlace";
  go->SetActive(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Loose: an OptionVariablePageLink node must sit on an Option object; it takes part in nothing"));
}

}  // namespace
