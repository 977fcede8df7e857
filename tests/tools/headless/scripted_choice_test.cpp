// The script's choose event plays the fixture story by sides alone, as a player would: in AR it
// turns the cube root (kept live by a tracked pose's jitter), in 2D it moves the page holder, with
// and without the presented scene's own turner.
#include "tools/headless/scripted_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story";

// One playthrough: the scene to start, events to add ahead of the choices, the sides to choose in
// order and the page changes they should cause.
struct Case {
  const char* scene;
  const char* extraEvents;
  std::vector<std::string> sides;
  std::vector<std::string> changes;  // "Change page to ..." lines, without their frame
};

TEST(ScriptedChoiceTest, ChoosesTakeTheirSidesAsSoonAsTheOptionsUnlock) {
  // The cases keep a pointer into this string, so it has to be declared before them and outlive
  // them.
  const std::string live = "  - {at: 0, set: {object: CubeRoot, rotation: [0, 5, 0], jitter: 0.01}}\n";
  const Case cases[] = {
      {"main.yaml", live.c_str(), {"left", "up", "up"},
       {"Change page to Forest (Page)", "Change page to Hill (Page)", "Change page to End (Page)"}},
      {"presented_main.yaml", live.c_str(), {"right", "down"}, {"Change page to Forest (Page)", "Change page to River (Page)"}},
      {"story2d.yaml", "", {"left", "left"}, {"Change page to Hill (Page)", "Change page to River (Page)"}},
      {"presented_story2d.yaml", "", {"right", "left"}, {"Change page to River (Page)", "Change page to End (Page)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    test_support::TempFolder dir;
    std::filesystem::path content = dir.path() / "content";
    // The fixture is copied because app.yaml is then replaced to name just the scene under test;
    // the shared folder stays as it was.
    std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "app.yaml") << "scenes: [scenes/" << c.scene << "]\n";
    std::string script = "stop: {seconds: 40}\nevents:\n" + std::string(c.extraEvents);
    // The choices are all due at 0 s, before any options are open, so they have to wait and be
    // used up in order, one per page. For main.yaml, left, up, up leads to Forest, Hill and End.
    for (const auto& side : c.sides) script += "  - {at: 0, choose: " + side + "}\n";
    std::ofstream(dir.path() / "script.yaml") << script;

    std::ostringstream transcript, errors;
    tools::RunOptions o;
    o.content = content.string();
    o.data = dir.Path("data");
    o.script = dir.Path("script.yaml");
    o.transcript = &transcript;
    o.errors = &errors;
    tools::HeadlessRun run(o);
    ASSERT_EQ(run.Run(), 0) << errors.str();
    std::vector<std::string> changes;
    int chooses = 0;
    for (const auto& l : run.log()) {
      // A single warning or error line fails the case, even if the pages come out right.
      EXPECT_EQ(l.level, "info") << l.frame << ": " << l.text;
      // The frame number is cut off so that timing does not matter here. Without " on frame " in
      // the line, find gives npos and the whole line is kept.
      if (l.text.rfind("Change page to ", 0) == 0) changes.push_back(l.text.substr(0, l.text.find(" on frame ")));
      if (l.text.find(": choose ") != std::string::npos) ++chooses;
    }
    EXPECT_EQ(changes, c.changes) << transcript.str();
    // As many choose lines as sides means that none was dropped or applied twice.
    EXPECT_EQ(chooses, static_cast<int>(c.sides.size()));
  }
}

TEST(ScriptedChoiceTest, ASideWithoutAnOptionIsAWarningAndTheNextChoiceStillApplies) {
  test_support::TempFolder dir;
  std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "app.yaml") << "scenes: [scenes/story2d.yaml]\n";
  // The meadow offers left and right only.
  std::ofstream(dir.path() / "script.yaml") << "stop: {page: Hill}\nevents:\n  - {at: 0, choose: up}\n  - {at: 0, choose: left}\n";
  std::ostringstream errors;
  tools::RunOptions o;
  o.content = content.string();
  o.data = dir.Path("data");
  o.script = dir.Path("script.yaml");
  o.errors = &errors;
  tools::HeadlessRun run(o);
  // The run stops at Hill, which the meadow reaches by its left option, so the refused "up" must
  // not block the "left" queued behind it.
  ASSERT_EQ(run.Run(), 0) << errors.str();
  int warnings = 0;
  for (const auto& l : run.log())
    if (l.level == "warning") {
      ++warnings;
      // The 3 is the script line of the "up" event, after the stop and events lines.
      EXPECT_NE(l.text.find("script.yaml:3: the page 'Meadow' has no up option to choose"), std::string::npos) << l.text;
    }
  // One warning in all: the side that does not exist is reported once, not again in each frame.
  EXPECT_EQ(warnings, 1);
}

}  // namespace
