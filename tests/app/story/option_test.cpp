/*
 * Checks how options attach to a page and how their logic nodes decide whether they are offered. A
 * page written as text is loaded to see its options listed in child order with their fields or
 * defaults. ScriptedLogic nodes then stand on a bare option to show the order in which they are
 * asked and where the asking stops.
 */
#include "app/story/option.h"

#include <gtest/gtest.h>

#include "app/story/option_logic.h"
#include "tests/app/story/story_test_world.h"

namespace {

// A node that answers as told and counts how often it was asked.
class ScriptedLogic : public OptionLogic {
  ENGINE_COMPONENT(ScriptedLogic, OptionLogic)

 public:
  bool answer = true;
  int asked = 0;
  bool DoLogic() override {
    ++asked;
    return answer;
  }
};

TEST(OptionTest, OptionsRegisterWithThePageOfTheirParentInOrder) {
  story_test::StoryWorld s;
  // Frame carries no Option and is passed over, so the three children give two entries. A leaves
  // out its side and priority to show the defaults, while B sets both.
  s.WritePage("Two", R"(name: Two
components: [{type: Page}]
children:
  - name: Frame
  - name: A
    components: [{type: Option, text: first}]
  - name: B
    components: [{type: Option, text: second, linkedPage: X, preferredDirection: Up, priority: 3}]
)");
  Page* page = s.MakePage("Two");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->options.size(), 2u);
  EXPECT_EQ(page->options[0]->text, "first");
  EXPECT_EQ(page->options[0]->preferredDirection, Direction::Right) << "default side";
  EXPECT_EQ(page->options[0]->priority, 1) << "default priority";
  EXPECT_EQ(page->options[1]->linkedPage, "X");
  EXPECT_EQ(page->options[1]->preferredDirection, Direction::Up);
  EXPECT_EQ(page->options[1]->priority, 3);
}

TEST(OptionTest, AnOptionWithoutAPageAboveItSaysWhereItIs) {
  story_test::StoryWorld s;
  engine::LogCapture log;
  engine::GameObject* parent = s.world.CreateGameObject("Loose");
  engine::GameObject* child = s.world.CreateGameObject("Stray");
  // The parent exists but has no Page, which is enough to leave the option out.
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Option>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Stray: an Option must sit on a direct child of a Page object; this one takes part in nothing"));
}

TEST(OptionTest, LogicIsAskedInOrderUntilTheFirstNodeThatFails) {
  story_test::StoryWorld s;
  engine::GameObject* go = s.world.CreateGameObject("Choice");
  auto* option = go->AddComponent<Option>();
  EXPECT_TRUE(option->DoLogic()) << "an option without logic nodes is always offered";

  // Over the three calls below, first is asked every time, while second is skipped in the call
  // where first answers false.
  auto* first = go->AddComponent<ScriptedLogic>();
  auto* second = go->AddComponent<ScriptedLogic>();
  ASSERT_EQ(option->optionLogic.size(), 2u) << "nodes register with the option on their object";
  EXPECT_TRUE(option->DoLogic());
  EXPECT_EQ(second->asked, 1);

  first->answer = false;
  EXPECT_FALSE(option->DoLogic());
  EXPECT_EQ(first->asked, 2);
  EXPECT_EQ(second->asked, 1) << "once the first node fails the second is not asked";

  first->answer = true;
  second->answer = false;
  EXPECT_FALSE(option->DoLogic()) << "offered only when both hold";
}

}  // namespace
