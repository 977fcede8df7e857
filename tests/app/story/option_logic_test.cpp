/*
 * Checks what a logic node sets up when its object becomes active: a link to the Option beside it
 * and a savable for its variable. OptionIf serves as the concrete node. The tests read the node's
 * fields, the preference store and the log.
 */
#include "app/story/option_logic.h"

#include <gtest/gtest.h>

#include "app/story/option_if.h"
#include "tests/app/story/story_test_world.h"

namespace {

TEST(OptionLogicTest, EachTypeMakesItsVariableWithANeutralDefault) {
  story_test::StoryWorld s;
  const struct {
    SavableType type;
    engine::PreferenceStore::Type stored;
  } cases[] = {{SavableType::Int, engine::PreferenceStore::Type::Int},
               {SavableType::Float, engine::PreferenceStore::Type::Float},
               {SavableType::String, engine::PreferenceStore::Type::String}};
  // Numbers the variables in case order, so v0 is the integer and v2 the string in the checks
  // after the loop.
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "v" + std::to_string(n++);
    engine::GameObject* go = s.world.CreateGameObject("Choice");
    go->SetActive(false);
    go->AddComponent<Option>();
    auto* node = go->AddComponent<OptionIf>();
    node->variableName = name;
    node->savableType = c.type;
    go->SetActive(true);
    ASSERT_TRUE(node->savable);
    EXPECT_EQ(node->savable->GetKey(), story_test::StoryKey(name));
    EXPECT_EQ(s.prefs().TypeOf(story_test::StoryKey(name)), c.stored);
    EXPECT_EQ(node->parentOption.get(), go->GetComponent<Option>());
  }
  EXPECT_EQ(s.prefs().GetInt(story_test::StoryKey("v0")), 0);
  EXPECT_EQ(s.prefs().GetString(story_test::StoryKey("v2")), "");
}

TEST(OptionLogicTest, ANodeWithoutAnOptionLogsAndTakesPartInNothing) {
  story_test::StoryWorld s;
  // Capturing starts before the node is added: the object is already active, so the error is
  // logged during AddComponent.
  engine::LogCapture log;
  engine::GameObject* go = s.world.CreateGameObject("Lonely");
  auto* node = go->AddComponent<OptionIf>();
  EXPECT_EQ(node->parentOption.get(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Lonely: You can not put an OptionIf logic node on anything except an Option Object"));
}

}  // namespace
