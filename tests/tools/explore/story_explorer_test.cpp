// explore on a small 2D story with known endings, a dead end, an unreachable page and an option
// that only a second play shows.
#include "tools/explore/story_explorer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

const std::string kFixture = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/explore";

std::vector<std::string> Lines(const std::vector<tools::ExploredPath>& paths) {
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back("run " + std::to_string(p.run) + ": " + tools::PathText(p) + (p.problem.empty() ? "" : " | " + p.problem));
  return out;
}

TEST(StoryExplorerTest, EveryPathOfOneAndOfTwoPlays) {
  struct Case {
    int runs;
    std::vector<std::string> endings, failures, neverReached, neverShown;
  };
  const std::string deadEnd = ": Start -right-> B -left-> D | the page 'D' has no way on and is not marked as an ending (tag: Ending)";
  const Case cases[] = {
      {1,
       {"run 1: Start -left-> A", "run 1: Start -right-> B -up-> C"},
       {"run 1" + deadEnd},
       {"Lost", "Secret"},
       {"Start/ToSecret"}},
      // A's variable persists: the second play offers the hidden road.
      {2,
       {"run 1: Start -left-> A", "run 1: Start -right-> B -up-> C", "run 2: Start -up-> Secret",
        "run 2: Start -right-> B -up-> C"},
       {"run 1" + deadEnd, "run 2" + deadEnd},
       {"Lost"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runs);
    tools::ExploreOptions o;
    o.content = kFixture;
    o.runs = c.runs;
    tools::ExploreResult r = tools::ExploreStory(o);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(Lines(r.endings), c.endings) << tools::ExploreReport(r);
    EXPECT_EQ(Lines(r.failures), c.failures);
    EXPECT_EQ(r.pagesNeverReached, c.neverReached);
    EXPECT_EQ(r.optionsNeverShown, c.neverShown);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pageCount, 7u);
    EXPECT_EQ(r.optionCount, 5u);
  }
}

// A scene with the app's start-up keeps its start page's options shut until the cube is first
// seen (the page's trackOnce lock); the explorer stands in for that sighting and plays the story.
TEST(StoryExplorerTest, AStartPageWaitingForTheCubesFirstSightingIsExploredToo) {
  test_support::TempFolder dir;
  const std::filesystem::path content = dir.path() / "content";
  std::filesystem::copy(kFixture, content, std::filesystem::copy_options::recursive);
  std::string scene = test_support::ReadFileBytes(content / "scenes/main.yaml");
  const std::string page = "{type: Page, start: true, force2D: true, ";
  ASSERT_NE(scene.find(page), std::string::npos);
  scene.replace(scene.find(page), page.size(), "{type: Page, start: true, force2D: true, trackOnce: {object: TrackOnce}, ");
  scene += "  - name: TrackOnce\n    components: [{type: TrackOnce}]\n";
  test_support::WriteFileBytes(content / "scenes/main.yaml", scene);
  tools::ExploreOptions o;
  o.content = content.string();
  tools::ExploreResult r = tools::ExploreStory(o);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Lines(r.endings), (std::vector<std::string>{"run 1: Start -left-> A", "run 1: Start -right-> B -up-> C"}))
      << tools::ExploreReport(r);
}

TEST(StoryExplorerTest, TheDepthLimitCutsPathsAndSaysSo) {
  tools::ExploreOptions o;
  o.content = kFixture;
  o.depth = 1;
  tools::ExploreResult r = tools::ExploreStory(o);
  EXPECT_EQ(Lines(r.endings), std::vector<std::string>{"run 1: Start -left-> A"});
  EXPECT_EQ(r.depthLimited, 1);  // B's choices
  EXPECT_TRUE(r.ok());
  EXPECT_NE(tools::ExploreReport(r).find("1 cut by the depth limit"), std::string::npos);
}

}  // namespace
