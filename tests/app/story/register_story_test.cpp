// The story's content names, and the fixture story played from its start page to its end page
// through content files only.
#include <gtest/gtest.h>

#include "app/story/option_if.h"
#include "app/story/page.h"
#include "tests/app/story/fixture_story_lines.h"
#include "tests/app/story/story_test_world.h"

namespace {

using engine::Quaternion;
using story_test::StoryKey;
using story_test::StoryWorld;

// Gives the sides in the order up, down, left, right, with a dash for a side without an option, as
// in "ToHill - ToForestLeft ToForestRight".
std::string Sides(const Page& p) {
  auto name = [](const engine::Ref<Option>& o) { return o ? o->gameObject()->name() : std::string("-"); };
  return name(p.upOption) + " " + name(p.downOption) + " " + name(p.leftOption) + " " + name(p.rightOption);
}

std::vector<std::string> Lines(const engine::LogCapture& log, std::initializer_list<std::string> prefixes) {
  std::vector<std::string> out;
  for (const auto& line : log.lines())
    for (const auto& prefix : prefixes)
      if (line.text.rfind(prefix, 0) == 0) {
        // Frame numbers depend on when the test turns the cube; the order is what the story fixes.
        const bool framed = line.text.rfind("Loading resource", 0) == 0 || line.text.rfind("Change page", 0) == 0;
        // "Loading resource Leaf on 12" becomes "Loading resource Leaf". A text without " on " is
        // kept whole, since substr then runs to the end.
        out.push_back(framed ? line.text.substr(0, line.text.find(" on ")) : line.text);
        break;
      }
  return out;
}

TEST(RegisterStoryTest, ContentNamesEverySettingAndBadNamesAreExplained) {
  StoryWorld s;
  // The clip is written before the page is made, so that the narration setting below has a
  // resource to find.
  s.WriteNarration("Clip", 0.5f);
  // start is false, so force2D and forceAR are just read into their fields here and do not change
  // the saved mode.
  s.WritePage("Full", R"(name: Full
components:
  - type: Page
    subtitleEnglish: "Words."
    allowSkipNarration: true
    start: false
    force2D: true
    forceAR: true
    saveProgress: false
    optionDelay: 1.5
    forceMusicChange: true
    forceMusicChangeFadeDuration: 4
    verticalEnable: 6
    narration: Audio/Clip
    trackOnce: {object: Tracker}
children:
  - name: Frame
  - name: Tracker
  - name: Choice
    components:
      - {type: Option, text: Go, linkedPage: Next, preferredDirection: Down, priority: 4, forceMusicChange: true}
      - {type: OptionIf, variableName: v, savableType: Float, operation: NotEqualTo, compareToInt: 3}
      - {type: OptionVariableLinkText, variableName: t}
      - {type: OptionVariablePageLink, variableName: l}
      - {type: EnableIf, variableName: e, compareToInt: 0}
  - name: Setter
    components: [{type: SetVariable, variableName: w, savableType: String, variableOperation: Add, stringValue: x}]
)");
  Page* page = s.MakePage("Full");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->subtitleEnglish, "Words.");
  EXPECT_TRUE(page->allowSkipNarration && page->force2D && page->forceAR && page->forceMusicChange);
  EXPECT_FALSE(page->saveProgress);
  EXPECT_FLOAT_EQ(page->optionDelay, 1.5f);
  EXPECT_FLOAT_EQ(page->forceMusicChangeFadeDuration, 4);
  EXPECT_FLOAT_EQ(page->verticalEnable, 6);
  ASSERT_TRUE(page->narration);
  EXPECT_FLOAT_EQ(page->narration->length(), 0.5f);
  // A reference that still pointed into the template would pass a null check, so it is compared
  // with the child of this very instance.
  EXPECT_EQ(page->trackOnce.get(), page->transform()->Find("Tracker")->gameObject()) << "remapped to the copy";
  ASSERT_EQ(page->options.size(), 1u);
  Option* option = page->options[0].get();
  EXPECT_EQ(option->preferredDirection, Direction::Down);
  EXPECT_EQ(option->priority, 4);
  auto* node = option->GetComponent<OptionIf>();
  EXPECT_EQ(node->savableType, SavableType::Float);
  EXPECT_EQ(node->operation, ComparisonOperation::NotEqualTo);
  EXPECT_EQ(node->compareToInt, 3);

  // Methods by name, as deferred calls and messages reach them.
  const engine::TypeInfo& type = page->GetType();
  // The lookup goes by string, so a missing or misspelt registration would not stop the build.
  // This list catches it.
  for (const char* method : {"Activate", "AlignToCamera", "ProcessVariables", "SortOptions", "ProcessOptions",
                             "UpdateAR", "Update2D", "UnlockOptions", "LockOptions"})
    EXPECT_NE(type.FindMethod(method), nullptr) << method;

  s.WritePage("Typo", "name: Typo\ncomponents: [{type: Page}]\nchildren:\n"
                      "  - {name: A, components: [{type: Option, preferredDirection: Lefft}]}\n");
  std::string error;
  // A misspelt enum value refuses the whole template and does not fall back to a default
  // direction.
  EXPECT_EQ(s.store().LoadTemplate("Pages/Typo", &error), nullptr);
  EXPECT_NE(error.find("unknown Direction member 'Lefft' (did you mean 'Left'?); members: Up, Down, Left, Right"),
            std::string::npos)
      << error;
}

// The fixture in AR mode, with the fixture's own cube root standing in for the tracked cube.
class FixtureStory : public ::testing::Test {
 protected:
  // The test framework builds a new fixture object for each test, so variables saved in one
  // playthrough do not reach the next.
  StoryWorld s{story_test::FixtureDir() / "resources"};

  // Null stands both for a scene that does not load and for a scene in which no page becomes
  // active within the limit, so callers need one check. The scene decides the first page: 0 starts
  // at Gate, 1 at Meadow.
  Page* Start(int scene) {
    if (!s.LoadScene(story_test::FixtureDir(), scene)) return nullptr;
    s.world.RunUntil([] { return Page::_instance.get() != nullptr; }, 20);
    return Page::_instance.get();
  }
  // Holds the active page facing the camera until its options unlock, then turns `pose`.
  Page* ChooseAR(const Quaternion& pose) {
    Page* page = Page::_instance.get();
    // Facing the camera exactly would keep the options locked, hence the 5 degrees.
    s.Pose(*page, Quaternion::Euler(0, 5, 0));
    EXPECT_TRUE(s.RunTrackedUntil([&] { return page->optionsUnlocked; }, 900)) << page->gameObject()->name();
    s.RunTracked(6);  // the last neighbour finishes its own loading
    s.Pose(*page, pose);
    s.RunTracked(1);
    // The message reads page only if the check fails, and in that case it is still the active
    // page. After a successful change the old page is already destroyed and must not be touched.
    EXPECT_NE(Page::_instance.get(), page) << "no page change from " << page->gameObject()->name();
    return Page::_instance.get();
  }
  // 2D: centre the holder until the options unlock, then push it to `position`.
  Page* Choose2D(const engine::Vector3& position) {
    Page* page = Page::_instance.get();
    // A page change leaves the holder away from the centre, so it is brought back before the wait
    // for the next page's options.
    s.holder()->transform()->SetPosition({0, 0, 0});
    EXPECT_TRUE(s.world.RunUntil([&] { return page->optionsUnlocked; }, 900)) << page->gameObject()->name();
    s.world.RunFrames(6);
    s.holder()->transform()->SetPosition(position);
    // One step is enough for the move to be seen and the page to change.
    s.world.Step();
    EXPECT_NE(Page::_instance.get(), page) << "no page change from " << page->gameObject()->name();
    return Page::_instance.get();
  }
  int Int(const char* name) { return s.prefs().GetInt(StoryKey(name)); }
  std::string Text(const char* name) { return s.prefs().GetString(StoryKey(name)); }
};

TEST_F(FixtureStory, ARPlaythroughFromTheGateToTheEnd) {
  engine::LogCapture log;
  Page* gate = Start(0);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->gameObject()->name(), "Gate");
  EXPECT_EQ(Sides(*gate), "ToHill - ToForestLeft ToForestRight") << "the secret door's condition removes it";

  Page* forest = ChooseAR(Quaternion::Euler(0, -90, 0));  // left
  ASSERT_NE(forest, nullptr);
  EXPECT_EQ(forest->gameObject()->name(), "Forest");
  EXPECT_EQ(Sides(*forest), "ToHillUp ToRiverDown ToHillLeft ByVariable") << "the fifth option finds no side";
  EXPECT_EQ(forest->rightOption->linkedPage, "River");
  EXPECT_EQ(forest->rightOption->text, "Wade across the river");

  Page* river = ChooseAR(Quaternion::Euler(90, 0, 0));  // down
  ASSERT_NE(river, nullptr);
  EXPECT_EQ(river->gameObject()->name(), "River");
  EXPECT_EQ(Sides(*river), "Rest - Swim -");

  Page* end = ChooseAR(Quaternion::Euler(0, -90, 0));  // left
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->gameObject()->name(), "End");
  // This is far longer than the two frames that suffice below, so it is the exact facing that
  // holds the unlock back and not a delay still running.
  s.RunTracked(300);
  EXPECT_FALSE(end->optionsUnlocked) << "turned in by a quarter turn, the new page faces the camera exactly";
  s.Pose(*end, Quaternion::Euler(0, 5, 0));
  s.RunTracked(2);
  EXPECT_TRUE(end->optionsUnlocked) << "a page without options unlocks nothing but still reports it";

  EXPECT_EQ(Int("visits"), 1);
  EXPECT_EQ(Int("courage"), 3);
  EXPECT_FLOAT_EQ(s.prefs().GetFloat(StoryKey("lantern")), 0.5f);
  // Gate, Forest, River and End each add one letter when they become active. Neighbours that were
  // loaded but not chosen add nothing, or more letters would show up here.
  EXPECT_EQ(Text("path"), "GFRE");
  EXPECT_EQ(Text("currentPage"), "End");

  // Compares the order of loads, changes, unlocks, removals and variable writes over the whole
  // playthrough, with frame numbers cut off.
  EXPECT_EQ(Lines(log, {"Change page", "Unlock Options", "DestroyThisPage", "Variable", "Loading resource"}),
            story_test::GateToEndStoryLines());

  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(FixtureStory, ConditionsOfTheHillFollowTheRoadThatReachedIt) {
  Page* gate = Start(0);
  ASSERT_NE(gate, nullptr);
  Page* hill = ChooseAR(Quaternion::Euler(-90, 0, 0));  // up
  ASSERT_NE(hill, nullptr);
  EXPECT_EQ(hill->gameObject()->name(), "Hill");
  EXPECT_EQ(hill->narration, nullptr);
  EXPECT_EQ(Sides(*hill), "- - ToRiver Wave") << "no courage yet, first visit";

  Page* end = ChooseAR(Quaternion::Euler(0, 90, 0));  // right: wave to the birds
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->gameObject()->name(), "End");
  // Hill adds no letter of its own, so the way from Gate over Hill to End reads "GE".
  EXPECT_EQ(Text("path"), "GE");
}

TEST_F(FixtureStory, TwoDPlaythroughFromTheMeadow) {
  engine::LogCapture log;
  // Set to AR before the scene loads, so that the 0 checked below proves that the start page
  // forced 2D.
  s.prefs().SetInt(StoryKey("arEnabled"), 1);
  Page* meadow = Start(1);
  ASSERT_NE(meadow, nullptr);
  EXPECT_TRUE(log.Contains("Forcing 2D version..."));
  EXPECT_EQ(Int("arEnabled"), 0);
  EXPECT_EQ(meadow->cube->gameObject()->name(), "2DFrame(Clone)");
  EXPECT_EQ(Sides(*meadow), "- - ToHill ToRiver");

  Page* hill = Choose2D({9.5f, 0, 0});  // moving right takes the left side
  ASSERT_NE(hill, nullptr);
  EXPECT_EQ(hill->gameObject()->name(), "Hill");
  // The mode saved by the start page carries over to the pages after it.
  EXPECT_EQ(hill->cube->gameObject()->name(), "2DFrame(Clone)");
  EXPECT_EQ(Sides(*hill), "- - ToRiver Wave");

  Page* end = Choose2D({-9.5f, 0, 0});  // moving left takes the right side
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->gameObject()->name(), "End");
  // Neither Meadow nor Hill adds a letter, which leaves the one from End.
  EXPECT_EQ(Text("path"), "E");
  EXPECT_EQ(Lines(log, {"Change page"}),
            (std::vector<std::string>{"Change page to Hill (Page)", "Change page to End (Page)"}));
  for (const auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
