// `cubestory check` as authors run it: its lines, and its exit status for clean content, warnings
// (1 only with --strict), errors and a folder that is not content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

void Write(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A one-page story: the start page has no options and no narration (a warning); `link` adds an
// option to it.
std::filesystem::path Story(const test_support::TempFolder& dir, const std::string& link = "") {
  std::filesystem::path c = dir.path() / "content";
  Write(c / "app.yaml", "scenes: [scenes/main.yaml]\n");
  Write(c / "resources/Cube.yaml", "name: Cube\ncomponents: [{type: Cube}]\n");
  Write(c / "scenes/main.yaml",
        "objects:\n  - name: Gate\n    components:\n      - {type: Page, start: true}\n    children:\n"
        "      - name: Frame\n" +
            (link.empty() ? std::string() : "      - name: Go\n        components: [{type: Option, linkedPage: " + link + "}]\n"));
  return c;
}

TEST(CheckCommandTest, ExitStatusFollowsTheWorstFinding) {
  test_support::TempFolder dir;
  std::filesystem::path content = Story(dir);
  auto warned = Cubestory("check " + content.string());
  EXPECT_EQ(warned.status, 0) << warned.output;
  EXPECT_NE(warned.output.find("scenes/main.yaml:4:9: warning: the page 'Gate' has no narration"), std::string::npos)
      << warned.output;
  EXPECT_EQ(Cubestory("check --strict " + content.string()).status, 1);

  Story(dir, "Nowhere");
  auto broken = Cubestory("check " + content.string());
  EXPECT_EQ(broken.status, 2) << broken.output;
  EXPECT_NE(broken.output.find("scenes/main.yaml:8:"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find(": error: the option 'Go' links to the page 'Nowhere'"), std::string::npos);
}

TEST(CheckCommandTest, AFolderWithoutAnAppIsBadUsage) {
  test_support::TempFolder dir;
  auto r = Cubestory("check " + dir.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("is not a content folder: it has no app.yaml"), std::string::npos) << r.output;
  auto here = test_support::RunCommand("cd " + dir.Path() + " && " + CUBESTORY_BINARY + " check");
  EXPECT_EQ(here.status, 2);
  EXPECT_NE(here.output.find("no content folder here"), std::string::npos) << here.output;
}

}  // namespace
