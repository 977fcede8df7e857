// `cubestory new` as an author runs it: the folder it makes checks clean of errors and plays as the
// whole app (intro with the given title, the example story to its ending, in AR and in 2D); a
// folder that is there already is never written into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args + " 2>&1");
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(NewCommandTest, MakesAFolderThatPlaysAsTheWholeApp) {
  test_support::TempFolder dir;
  const fs::path story = dir.path() / "lantern";
  auto made = Cubestory("new '" + story.string() + "' --title 'The \"Lantern\" Path'");
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(made.output.find("Play it: cubestory play --content " + story.string()), std::string::npos) << made.output;
  EXPECT_NE(Read(story / "app.yaml").find("title: \"The \\\"Lantern\\\" Path\""), std::string::npos);
  EXPECT_NE(Read(story / "README.md").find("## What to edit"), std::string::npos);
  EXPECT_FALSE(fs::exists(story / "scenes")) << "the scenes are the shell's, not a copy";
  EXPECT_FALSE(fs::exists(dir.path() / "lantern.part"));

  auto checked = Cubestory("check '" + story.string() + "'");
  EXPECT_EQ(checked.status, 0) << checked.output;
  EXPECT_NE(checked.output.find("cubestory check: 0 errors"), std::string::npos) << checked.output;
  EXPECT_EQ(checked.output.find(": error:"), std::string::npos) << checked.output;

  auto ar = Cubestory("play --content '" + story.string() + "' --headless --auto --data '" +
                      (dir.path() / "data-ar").string() + "'");
  EXPECT_EQ(ar.status, 0) << ar.output;
  for (const char* seen : {"screen: The \"Lantern\" Path — [Headset] [On the cube] [Without a cube]", "page Start",
                           "chose left \"Follow the lantern\"", "the end: page Moon"})
    EXPECT_NE(ar.output.find(seen), std::string::npos) << seen << "\n" << ar.output;

  auto flat = Cubestory("play --content '" + story.string() + "' --headless --auto --mode 2d --data '" +
                        (dir.path() / "data-2d").string() + "'");
  EXPECT_EQ(flat.status, 0) << flat.output;
  EXPECT_NE(flat.output.find("the end: page Moon"), std::string::npos) << flat.output;
}

TEST(NewCommandTest, RefusesWhatItWouldOverwriteOrCannotName) {
  test_support::TempFolder dir;
  const fs::path taken = dir.path() / "taken";
  fs::create_directories(taken);
  std::ofstream(taken / "notes.txt") << "mine";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"new '" + taken.string() + "'", "already exists and is not an empty folder; nothing written"},
      {"new '" + (dir.path() / "a").string() + "' --title ''", "--title: expected a title of 1 to 120 characters"},
      {"new '" + (dir.path() / "b").string() + "' --title \"$(printf 'two\\nlines')\"", "may not hold line breaks"},
      {"new", "DIR is required"},
  };
  for (const auto& c : cases) {
    auto r = Cubestory(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  EXPECT_EQ(Read(taken / "notes.txt"), "mine");
  EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(dir.path() / "a"));
  EXPECT_FALSE(fs::exists(dir.path() / "b"));

  // An empty folder is taken as the place to make the story.
  const fs::path empty = dir.path() / "empty";
  fs::create_directories(empty);
  auto r = Cubestory("new '" + empty.string() + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Read(empty / "app.yaml").find("title: \"My Story\""), std::string::npos);
}

}  // namespace

namespace {

// The shell's pictures, font, sounds and SDK defaults (what a new story starts with) are the ones
// the bundled app plays with: an edit to one copy that misses the other fails here.
TEST(NewCommandTest, TheShellsResourcesAreTheBundledAppsOwn) {
  const fs::path source = CUBESTORY_SOURCE_DIR;
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source / "shell/resources")) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), source / "shell/resources");
    const fs::path bundled = source / "content/resources" / rel;
    ASSERT_TRUE(fs::exists(bundled)) << rel << " is in the shell but not in content/resources";
    EXPECT_EQ(Read(entry.path()), Read(bundled)) << rel << " differs: copy the newer one over the other";
    ++compared;
  }
  EXPECT_GE(compared, 30);
}

}  // namespace
