/*
 * Checks a node that compares a stored integer with a constant on activation and leaves its object
 * active only if they are equal. Each case builds its own StoryWorld, so a value stored by one
 * cannot reach the next.
 */
#include "app/story/enable_if.h"

#include <gtest/gtest.h>

#include "tests/app/story/story_test_world.h"

namespace {

TEST(EnableIfTest, KeepsItsObjectOnlyWhenTheVariableEqualsTheValue) {
  const struct {
    bool stored;
    int value;
    int compareTo;
    bool active;
  } cases[] = {
      {false, 0, 0, true},  // never stored: compares 0
      {false, 0, 1, false},
      {true, 2, 2, true},
      {true, 3, 2, false},
  };
  for (const auto& c : cases) {
    story_test::StoryWorld s;
    if (c.stored) s.prefs().SetInt(story_test::StoryKey("visits"), c.value);
    engine::GameObject* go = s.world.CreateGameObject("Wave");
    engine::GameObject* child = s.world.CreateGameObject("Inside");
    child->transform()->SetParent(go->transform());
    // Inactive while the node is added, so that both fields are set before activation runs the
    // comparison.
    go->SetActive(false);
    auto* node = go->AddComponent<EnableIf>();
    node->variableName = "visits";
    node->compareToInt = c.compareTo;
    go->SetActive(true);
    EXPECT_EQ(go->activeSelf(), c.active) << "stored " << c.value << ", compared to " << c.compareTo;
    EXPECT_EQ(child->activeInHierarchy(), c.active) << "everything under it goes with it";
    // Holds for the never stored cases too: the node creates the missing key.
    EXPECT_EQ(s.prefs().HasKey(story_test::StoryKey("visits")), true);
  }
}

}  // namespace
