// `play --watch`: an edit of a page, a picture or a clip while the app plays rebuilds the active
// page in place with the story variables as they were; a broken edit is reported, file and place,
// and the last good page stays.
#include "tools/headless/live_reload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/sdk/flenn_cube_sdk.h"
#include "app/story/page.h"
#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

namespace fs = std::filesystem;
const std::string kSource = CUBESTORY_SOURCE_DIR;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the bundled content that a test may edit, played with --watch at a page; `atFrame`
// runs after the frames it names.
struct WatchedRun {
  test_support::TempFolder folder;
  fs::path content = folder.Path("content");
  std::map<int, std::function<void()>> atFrame;
  std::ostringstream transcript, errors;
  std::vector<tools::LoggedLine> log;

  WatchedRun() { fs::copy(kSource + "/content", content, fs::copy_options::recursive); }
  fs::path Resource(const std::string& relative) const { return content / "resources" / relative; }

  int Play(const std::string& page, int frames) {
    FlennCube::FlennCubeSDK::ResetStaticState();
    tools::RunOptions o;
    o.content = content.string();
    o.data = folder.Path("data");
    o.frames = frames;
    o.preview.page = page;
    o.watch = true;
    o.transcript = &transcript;
    o.errors = &errors;
    o.observe = [this](engine::World& world) {
      if (auto it = atFrame.find(world.frameCount()); it != atFrame.end()) it->second();
    };
    tools::HeadlessRun run(o);
    int status = run.Run();
    log = run.log();
    return status;
  }
  // The log lines, "level: text", from frame `from` on.
  std::string LogFrom(int from) const {
    std::string out;
    for (const auto& l : log)
      if (l.frame >= from) out += l.level + ": " + l.text + "\n";
    return out;
  }
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Lantern adds 1 to starsHelped when it is entered: a rebuilt Lantern must not add it again.
TEST(LiveReloadTest, AnEditedPageIsRebuiltInPlaceWithTheVariablesKept) {
  WatchedRun w;
  const fs::path lantern = w.Resource("Pages/Lantern.yaml");
  const std::string original = ReadFile(lantern);
  struct Seen {
    Page* page = nullptr;
    std::string name, subtitle;
    int starsHelped = -1;
    engine::Vector3 scale;
  };
  std::map<int, Seen> seen;
  auto look = [&seen](int frame) {
    Seen s;
    s.page = Page::_instance.get();
    if (s.page) {
      s.name = s.page->gameObject()->name();
      s.subtitle = s.page->subtitleEnglish;
      s.scale = s.page->transform()->localScale();
    }
    s.starsHelped = Savable("starsHelped", 0).GetInt();
    seen[frame] = s;
  };
  w.atFrame[100] = [&] {
    look(100);
    WriteFile(lantern, Replaced(original, "The star curls up inside your lantern", "An edited line, seen at once:"));
    // What editors leave beside a file they save is no resource, and says nothing.
    WriteFile(w.Resource("Pages/.Lantern.yaml.swp"), "\x01\x02 not yaml: [");
    WriteFile(w.Resource("Pages/Lantern.yaml~"), "not yaml: [");
  };
  w.atFrame[110] = [&] { look(110); };
  ASSERT_EQ(w.Play("Lantern", 120), 0) << w.errors.str();

  const Seen& before = seen[100];
  const Seen& after = seen[110];
  ASSERT_NE(before.page, nullptr) << w.transcript.str();
  EXPECT_EQ(before.name, "Lantern");
  EXPECT_EQ(before.starsHelped, 1);
  ASSERT_NE(after.page, nullptr) << w.LogFrom(100);
  EXPECT_NE(after.page, before.page) << "the page was not rebuilt\n" << w.LogFrom(100);
  EXPECT_EQ(after.name, "Lantern");
  EXPECT_TRUE(after.subtitle.starts_with("An edited line, seen at once:")) << after.subtitle;
  EXPECT_EQ(after.starsHelped, 1) << "the rebuilt page applied its variable nodes again";
  EXPECT_EQ(after.scale, before.scale) << "the rebuilt page left the old one's place";
  const std::string log = w.LogFrom(100);
  EXPECT_NE(log.find("info: Live reload: Pages/Lantern.yaml changed"), std::string::npos) << log;
  EXPECT_NE(log.find("info: Live reload: the page Lantern rebuilt"), std::string::npos) << log;
  EXPECT_EQ(log.find("warning:"), std::string::npos) << log;
  // The transcript shows the new subtitle as the page's.
  EXPECT_NE(w.transcript.str().find("An edited line, seen at once:"), std::string::npos) << w.transcript.str();
}

// A page with options preloads its neighbours again after the rebuild; an edited neighbour (here,
// the page one of Owl's options links to) rebuilds the active page too, so its new text is what
// the side leads to.
TEST(LiveReloadTest, ANeighbourEditReloadsTheNeighbours) {
  WatchedRun w;
  const fs::path hill = w.Resource("Pages/Hill.yaml");
  Page* rebuilt = nullptr;
  std::string neighbourSubtitles;
  w.atFrame[200] = [&] { WriteFile(hill, Replaced(ReadFile(hill), "subtitleEnglish: \"", "subtitleEnglish: \"Edited hill. ")); };
  w.atFrame[210] = [&] { rebuilt = Page::_instance.get(); };
  w.atFrame[600] = [&] {
    Page* page = Page::_instance.get();
    if (page != rebuilt || !page) return;
    for (Page* n : {page->upPage.get(), page->downPage.get(), page->leftPage.get(), page->rightPage.get()})
      if (n) neighbourSubtitles += n->gameObject()->name() + ": " + n->subtitleEnglish + "\n";
  };
  ASSERT_EQ(w.Play("Owl", 610), 0) << w.errors.str();
  const std::string log = w.LogFrom(200);
  EXPECT_NE(log.find("Live reload: the page Owl rebuilt"), std::string::npos) << log;
  EXPECT_NE(log.find("Loading resource"), std::string::npos) << "no neighbour preloaded again\n" << log;
  EXPECT_NE(neighbourSubtitles.find("Edited hill."), std::string::npos) << neighbourSubtitles << log;
}

// Broken edits of each kind: the last good page stays, the log and the screen name the file (and,
// for a page, the line and column), and the next good edit rebuilds the page and clears the line.
TEST(LiveReloadTest, ABrokenEditKeepsTheLastGoodPageAndSaysWhere) {
  struct Case {
    std::string file;     // under resources/
    std::string broken;   // what the edit writes
    std::string message;  // in the warning
  };
  const Case cases[] = {
      {"Pages/Lantern.yaml", "name: Lantern\ncomponents:\n  - type: Page\n    subtitleEnglish: [never closed\n",
       "resources/Pages/Lantern.yaml:5:"},
      {"Pages/Lantern.yaml", "name: Lantern\ncomponents:\n  - type: Pgae\n", "resources/Pages/Lantern.yaml:3:"},
      {"Sprites/Lantern.png", "not a picture at all", "resources/Sprites/Lantern.png"},
  };
  for (const Case& c : cases) {
    WatchedRun w;
    const fs::path file = w.Resource(c.file);
    ASSERT_TRUE(fs::exists(file)) << c.file;
    const std::string good = ReadFile(file);
    Page* last = nullptr;
    Page* afterBroken = nullptr;
    Page* afterFixed = nullptr;
    std::string problem;
    bool lineShown = false;
    w.atFrame[100] = [&] {
      last = Page::_instance.get();
      WriteFile(file, c.broken);
    };
    w.atFrame[110] = [&] {
      afterBroken = Page::_instance.get();
      lineShown = engine::World::Current()->Find("LiveReloadProblem") != nullptr;
      WriteFile(file, good);
    };
    w.atFrame[120] = [&] { afterFixed = Page::_instance.get(); };
    w.atFrame[125] = [&] {
      if (engine::World::Current()->Find("LiveReloadProblem")) problem = "still shown";
    };
    ASSERT_EQ(w.Play("Lantern", 130), 0) << c.file << "\n" << w.errors.str();
    ASSERT_NE(last, nullptr) << c.file;
    EXPECT_EQ(afterBroken, last) << c.file << ": the broken edit replaced the page\n" << w.LogFrom(100);
    EXPECT_TRUE(lineShown) << c.file << ": no problem line on the screen";
    const std::string log = w.LogFrom(100);
    EXPECT_NE(log.find("warning: Live reload: " + c.message), std::string::npos) << c.file << "\n" << log;
    EXPECT_NE(log.find("(the page stays as it was)"), std::string::npos) << log;
    EXPECT_NE(afterFixed, last) << c.file << ": the good edit after it did not rebuild the page\n" << log;
    EXPECT_EQ(problem, "") << c.file << ": the problem line stayed after a clean edit";
  }
}

TEST(LiveReloadTest, FolderWatchSeesAddedChangedAndRemovedFiles) {
  test_support::TempFolder folder;
  const fs::path root = folder.Path("resources");
  fs::create_directories(root / "Pages");
  WriteFile(root / "Pages/A.yaml", "a");
  WriteFile(root / "Pages/B.yaml", "b");
  tools::FolderWatch watch(root);
  EXPECT_TRUE(watch.Changed().empty());
  WriteFile(root / "Pages/A.yaml", "a changed");
  WriteFile(root / "Pages/C.yaml", "c");
  fs::remove(root / "Pages/B.yaml");
  EXPECT_EQ(watch.Changed(), (std::vector<std::string>{"Pages/A.yaml", "Pages/B.yaml", "Pages/C.yaml"}));
  EXPECT_TRUE(watch.Changed().empty()) << "a change is told once";
}

}  // namespace
