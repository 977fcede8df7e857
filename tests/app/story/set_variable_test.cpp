/*
 * Runs SetVariable nodes in a headless story world and reads the outcome straight from the
 * preference store and the log. MakeNode prepares a node beside a Page, the test fills in the
 * operand, and DoLogic is then called by hand. Each call must have reached the store by the time
 * it returns and must log one line with the full key and the new value. The last test covers how a
 * node finds the page it belongs to.
 */
#include "app/story/set_variable.h"

#include <gtest/gtest.h>

#include "tests/app/story/story_test_world.h"

namespace {

// The object stays inactive while the fields are filled, so whatever the node does on activation
// already sees its name, type and operation. The Page goes on first because the node looks for one
// on its own object. The operand is left to the caller, who sets it after activation, so the node
// has to read it when DoLogic runs.
SetVariable* MakeNode(story_test::StoryWorld& s, const std::string& variable, SavableType type,
                      VariableOperation operation) {
  engine::GameObject* go = s.world.CreateGameObject("Page");
  go->SetActive(false);
  go->AddComponent<Page>();
  auto* node = go->AddComponent<SetVariable>();
  node->variableName = variable;
  node->savableType = type;
  node->variableOperation = operation;
  go->SetActive(true);
  return node;
}

TEST(SetVariableTest, SetAndAddForEachTypeWriteAtOnceAndLogTheNewValue) {
  story_test::StoryWorld s;
  engine::LogCapture log;

  SetVariable* visits = MakeNode(s, "visits", SavableType::Int, VariableOperation::Add);
  visits->intValue = 2;
  visits->DoLogic();
  EXPECT_EQ(s.prefs().GetInt(story_test::StoryKey("visits")), 2) << "Add on a never stored int starts from 0";
  visits->DoLogic();
  EXPECT_EQ(s.prefs().GetInt(story_test::StoryKey("visits")), 4);

  SetVariable* path = MakeNode(s, "path", SavableType::String, VariableOperation::Add);
  path->stringValue = "F";
  path->DoLogic();
  path->DoLogic();
  EXPECT_EQ(s.prefs().GetString(story_test::StoryKey("path")), "FF") << "a page reached twice appends twice";

  SetVariable* lantern = MakeNode(s, "lantern", SavableType::Float, VariableOperation::Add);
  lantern->floatValue = 0.25f;
  // Stored after the node was created: 0.5 + 0.25 gives 0.75, while a sum starting from 0 would
  // give 0.25.
  s.prefs().SetFloat(story_test::StoryKey("lantern"), 0.5f);
  lantern->DoLogic();
  EXPECT_FLOAT_EQ(s.prefs().GetFloat(story_test::StoryKey("lantern")), 0.75f)
      << "Add re-reads the store, not the value cached at creation";

  SetVariable* mode = MakeNode(s, "arEnabled", SavableType::Int, VariableOperation::Set);
  mode->intValue = 0;
  // Starting from 1 tells the two operations apart, since adding 0 would leave the 1 in place.
  s.prefs().SetInt(story_test::StoryKey("arEnabled"), 1);
  mode->DoLogic();
  EXPECT_EQ(s.prefs().GetInt(story_test::StoryKey("arEnabled")), 0);

  SetVariable* name = MakeNode(s, "hero", SavableType::String, VariableOperation::Set);
  name->stringValue = "Ana";
  name->DoLogic();
  SetVariable* speed = MakeNode(s, "speed", SavableType::Float, VariableOperation::Set);
  speed->floatValue = 0.072f;
  speed->DoLogic();

  // Eight DoLogic calls give eight lines, in call order. Comparing the whole list also shows that
  // nothing else was logged, and that floats print without trailing zeros, as in 0.75 and 0.072.
  std::vector<std::string> lines;
  for (const auto& line : log.lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Variable Please Enter Player Namevisits set to 2.",
                       "Variable Please Enter Player Namevisits set to 4.",
                       "Variable Please Enter Player Namepath set to F.",
                       "Variable Please Enter Player Namepath set to FF.",
                       "Variable Please Enter Player Namelantern set to 0.75.",
                       "Variable Please Enter Player NamearEnabled set to 0.",
                       "Variable Please Enter Player Namehero set to Ana.",
                       "Variable Please Enter Player Namespeed set to 0.072.",
                   }));
}

TEST(SetVariableTest, RegistersWithThePageOnItsOwnObjectOnly) {
  story_test::StoryWorld s;
  engine::LogCapture log;
  SetVariable* node = MakeNode(s, "visits", SavableType::Int, VariableOperation::Add);
  Page* page = node->GetComponent<Page>();
  ASSERT_EQ(page->variables.size(), 1u);
  EXPECT_EQ(page->variables[0].get(), node);

  engine::GameObject* child = s.world.CreateGameObject("Child");
  // The child is parented before it gets the node, so a Page is already above it at that moment.
  // The error and the unchanged count show that the node does not search its parents.
  child->transform()->SetParent(page->transform());
  child->AddComponent<SetVariable>();
  EXPECT_EQ(page->variables.size(), 1u) << "a node on a child object is not the page's";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Child: You can not put a SetVariable node on anything except a Page Object"));
}

}  // namespace
