// The fixture story played from its start page to its end page by headless scripts, as
// `cubestory play --headless --script` runs it: in AR mode the script turns the cube root (with a
// tracked pose's jitter), in 2D mode it moves the page holder. Checked by the exact log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/text_forms.h"
#include "engine/math/quaternion.h"
#include "tests/app/story/fixture_story_lines.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

using engine::Quaternion;
using engine::ToText;

const std::filesystem::path kFixture = std::filesystem::path(CUBESTORY_SOURCE_DIR) / "tests/fixtures/story";

std::string Euler(const Quaternion& q) {
  engine::Vector3 e = q.eulerAngles();
  return "[" + ToText(e.x) + ", " + ToText(e.y) + ", " + ToText(e.z) + "]";
}

struct Played {
  int status;
  std::vector<tools::LoggedLine> log;
};

Played Play(const std::filesystem::path& content, const std::string& script, const test_support::TempFolder& dir,
         const std::string& tag) {
  std::filesystem::path scriptFile = dir.path() / (tag + ".yaml");
  std::ofstream(scriptFile) << script;
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = content.string();
  o.data = (dir.path() / ("data-" + tag)).string();
  o.script = scriptFile.string();
  o.log = (dir.path() / (tag + ".log")).string();
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  Played r{run.Run(), run.log()};
  EXPECT_EQ(errors.str(), "");
  return r;
}

// The story lines of a log: page changes, unlocks, destructions, variables and loads.
std::vector<std::string> StoryLines(const std::vector<tools::LoggedLine>& log) {
  std::vector<std::string> out;
  for (const auto& l : log) {
    for (const char* prefix : {"Change page", "Unlock Options", "DestroyThisPage", "Variable ", "Loading resource"}) {
      if (l.text.rfind(prefix, 0) == 0) {
        std::string text = l.text;
        // Frame numbers at the end of these lines depend on timing, not on the story.
        if (auto on = text.find(" on "); on != std::string::npos && text.rfind("Loading resource", 0) == 0)
          text.resize(on);
        if (auto on = text.find(" on frame "); on != std::string::npos) text.resize(on);
        out.push_back(text);
      }
    }
  }
  return out;
}

TEST(StoryScriptTest, ARPlaythroughFromTheGateToTheEnd) {
  test_support::TempFolder dir;
  // Page k hangs under the cube root with local rotation L[k]; to show it at world pose Q the
  // cube root takes Q * inverse(L[k]). A choice turns the next page by the side's quarter turn.
  Quaternion L0 = Quaternion::identity();
  Quaternion L1 = L0 * Quaternion::Euler(0, 90, 0);    // left of the gate
  Quaternion L2 = L1 * Quaternion::Euler(-90, 0, 0);   // down from the forest
  Quaternion facing = Quaternion::Euler(0, 5, 0);
  auto root = [](const Quaternion& pose, const Quaternion& local) { return Euler(pose * Quaternion::Inverse(local)); };
  std::string set = "  - {at: %T, set: {object: CubeRoot, rotation: %R, jitter: 0.01}}\n";
  auto at = [&](double t, const std::string& rotation) {
    std::string line = set;
    line.replace(line.find("%T"), 2, ToText(t));
    line.replace(line.find("%R"), 2, rotation);
    return line;
  };
  std::string script = "stop: {seconds: 34}\nevents:\n" + at(0, root(facing, L0)) +
                       at(10, root(Quaternion::Euler(0, -90, 0), L0)) + at(10.5, root(facing, L1)) +
                       at(20, root(Quaternion::Euler(90, 0, 0), L1)) + at(20.5, root(facing, L2)) +
                       at(30, root(Quaternion::Euler(0, -90, 0), L2)) + at(30.5, root(facing, L2 * Quaternion::Euler(0, 90, 0)));
  Played first = Play(kFixture, script, dir, "ar1");
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(StoryLines(first.log), story_test::GateToEndStoryLines());

  for (const auto& l : first.log) EXPECT_NE(l.level, "error") << l.frame << ": " << l.text;
  Played second = Play(kFixture, script, dir, "ar2");
  ASSERT_EQ(first.log.size(), second.log.size());
  for (size_t i = 0; i < first.log.size(); ++i)
    EXPECT_EQ(std::to_string(first.log[i].frame) + first.log[i].text, std::to_string(second.log[i].frame) + second.log[i].text) << i;
}

TEST(StoryScriptTest, TwoDPlaythroughFromTheMeadowMovesTheHolder) {
  test_support::TempFolder dir;
  // The 2D scene first, so the run starts in it.
  std::filesystem::path content = dir.path() / "story2d";
  std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
  std::ofstream(content / "app.yaml") << "scenes: [scenes/story2d.yaml, scenes/main.yaml]\n";
  std::string script = R"(stop: {page: End}
events:
  - {at: 0, set: {object: PageHolder, position: [0, 0, 0]}}
  - {at: 10, set: {object: PageHolder, position: [9.5, 0, 0]}}
  - {at: 10.1, set: {object: PageHolder, position: [0, 0, 0]}}
  - {at: 20, set: {object: PageHolder, position: [-9.5, 0, 0]}}
)";
  Played run = Play(content, script, dir, "2d");
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> changes;
  for (const auto& line : StoryLines(run.log))
    if (line.rfind("Change page", 0) == 0) changes.push_back(line);
  EXPECT_EQ(changes, (std::vector<std::string>{"Change page to Hill (Page)", "Change page to End (Page)"}));
  bool forced = false;
  for (const auto& l : run.log) forced = forced || l.text == "Forcing 2D version...";
  EXPECT_TRUE(forced);
}

}  // namespace
