/*
 * Checks a node that copies a stored string into the text of the Option on its object. The copy is
 * made once, when the object is activated, so the tests store the variable and set the node's name
 * first and activate afterwards.
 */
#include "app/story/option_variable_link_text.h"

#include <gtest/gtest.h>

#include "tests/app/story/story_test_world.h"

namespace {

TEST(OptionVariableLinkTextTest, TakesTheTextOnceAtCreation) {
  story_test::StoryWorld s;
  s.prefs().SetString(story_test::StoryKey("riverText"), "Wade across");
  engine::LogCapture log;
  engine::GameObject* go = s.world.CreateGameObject("ByVariable");
  go->SetActive(false);
  auto* option = go->AddComponent<Option>();
  option->text = "placeholder";
  go->AddComponent<OptionVariableLinkText>()->variableName = "riverText";
  go->SetActive(true);
  EXPECT_EQ(option->text, "Wade across");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Setting Option text to: Wade across"));
  s.prefs().SetString(story_test::StoryKey("riverText"), "changed");
  EXPECT_EQ(option->text, "Wade across") << "later changes of the variable do not reach the option";
}

TEST(OptionVariableLinkTextTest, ANeverStoredVariableGivesAnEmptyText) {
  story_test::StoryWorld s;
  engine::GameObject* go = s.world.CreateGameObject("ByVariable");
  go->SetActive(false);
  auto* option = go->AddComponent<Option>();
  // A visible starting text shows that the empty value really overwrites it, rather than the node
  // leaving the option alone.
  option->text = "placeholder";
  go->AddComponent<OptionVariableLinkText>()->variableName = "unset";
  go->SetActive(true);
  EXPECT_EQ(option->text, "");
}

}  // namespace
