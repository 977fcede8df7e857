/*
 * Checks how a logic node compares its story variable with a constant. Tests put a value in the
 * preference store under the variable's story key, build an Option with the node on an inactive
 * object, activate it and call DoLogic().
 */
#include "app/story/option_if.h"

#include <gtest/gtest.h>

#include "tests/app/story/story_test_world.h"

namespace {

// Adds the Option before the node, which needs one on its own object, and activates last so that
// the node starts with its fields already set.
OptionIf* MakeNode(story_test::StoryWorld& s, const std::string& variable, ComparisonOperation operation,
                   int compareTo, SavableType type = SavableType::Int) {
  engine::GameObject* go = s.world.CreateGameObject("Choice");
  go->SetActive(false);
  go->AddComponent<Option>();
  auto* node = go->AddComponent<OptionIf>();
  node->variableName = variable;
  node->operation = operation;
  node->compareToInt = compareTo;
  node->savableType = type;
  go->SetActive(true);
  return node;
}

TEST(OptionIfTest, ComparesTheStoredIntegerAsAsked) {
  using Op = ComparisonOperation;
  // True holds for a stored 1 and False for a stored 0, whatever compareToInt is: the 99 has no
  // effect, and True fails on 2 just as False fails on -1.
  const struct {
    Op operation;
    int stored;
    int compareTo;
    bool expected;
  } cases[] = {
      {Op::LessThan, 1, 2, true},     {Op::LessThan, 2, 2, false},     {Op::GreaterThan, 3, 2, true},
      {Op::GreaterThan, 2, 2, false}, {Op::EqualTo, 2, 2, true},       {Op::EqualTo, 1, 2, false},
      {Op::NotEqualTo, 1, 2, true},   {Op::NotEqualTo, 2, 2, false},   {Op::True, 1, 99, true},
      {Op::True, 2, 1, false},        {Op::False, 0, 99, true},        {Op::False, -1, 0, false},
  };
  for (const auto& c : cases) {
    story_test::StoryWorld s;
    s.prefs().SetInt(story_test::StoryKey("x"), c.stored);
    OptionIf* node = MakeNode(s, "x", c.operation, c.compareTo);
    EXPECT_EQ(node->DoLogic(), c.expected)
        << "operation " << static_cast<int>(c.operation) << ", stored " << c.stored << ", compared to " << c.compareTo;
  }
}

TEST(OptionIfTest, ReadsTheVariableAtEveryAskAndDefaultsToLessThan) {
  story_test::StoryWorld s;
  engine::GameObject* go = s.world.CreateGameObject("Choice");
  go->SetActive(false);
  go->AddComponent<Option>();
  auto* node = go->AddComponent<OptionIf>();
  EXPECT_EQ(node->operation, ComparisonOperation::LessThan);
  node->variableName = "courage";
  node->compareToInt = 2;
  go->SetActive(true);
  EXPECT_TRUE(node->DoLogic()) << "a never stored variable is 0";
  // The same node is asked again without being rebuilt: 0 < 2 held before, 5 < 2 does not.
  s.prefs().SetInt(story_test::StoryKey("courage"), 5);
  EXPECT_FALSE(node->DoLogic());
}

TEST(OptionIfTest, NonIntegerVariablesCompareAsZero) {
  story_test::StoryWorld s;
  s.prefs().SetFloat(story_test::StoryKey("lantern"), 3.0f);
  s.prefs().SetString(story_test::StoryKey("name"), "7");
  // Neither value is converted: 3.0 read as 3 would fail EqualTo 0, and "7" read as 7 would fail
  // False.
  EXPECT_TRUE(MakeNode(s, "lantern", ComparisonOperation::EqualTo, 0, SavableType::Float)->DoLogic());
  EXPECT_TRUE(MakeNode(s, "name", ComparisonOperation::False, 0, SavableType::String)->DoLogic());
}

}  // namespace
