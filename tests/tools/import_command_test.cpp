// `cubestory import` as an author runs it: a Twine story into a content folder, checked at once;
// page files already there are kept unless --force; input that is no story is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the built cubestory binary's import command on temporary folders and judges it by exit
// status, printed text and the files on disk. Content lays out a minimal app whose start page
// already links to Crossing, a page that exists only once the import has run. The tests cover a
// full import with the check that follows it, a refusal and a forced overwrite, a target without
// app.yaml, and input that holds no story. Success is status 0 even with warnings; a refusal is
// status 2.
const std::string kFixture = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/twine/lantern.twee";

// The arguments are joined into one command line without quotes, so paths passed here must not
// contain spaces.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

void Write(const std::filesystem::path& p, const std::string& text) {
  // Opening a file for writing doesn't create its folders, and a failed open would pass unnoticed
  // here, so the folders are made first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string, so a missing page shows up as a failed
// comparison.
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A content folder whose start page leads into the imported story.
std::filesystem::path Content(const test_support::TempFolder& dir) {
  std::filesystem::path c = dir.path() / "content";
  Write(c / "app.yaml", "scenes: [scenes/main.yaml]\n");
  Write(c / "resources/Cube.yaml", "name: Cube\ncomponents: [{type: Cube}]\n");
  Write(c / "scenes/main.yaml",
        "objects:\n  - name: Gate\n    components:\n      - {type: Music}\n      - {type: Page, start: true}\n    children:\n"
        "      - name: Frame\n      - name: Go\n        components: [{type: Option, text: Begin, linkedPage: Crossing}]\n");
  return c;
}

TEST(ImportCommandTest, ATweeStoryBecomesPagesThatCheckFindsWhole) {
  test_support::TempFolder dir;
  std::filesystem::path content = Content(dir);
  auto r = Cubestory("import " + kFixture + " " + content.string());
  EXPECT_EQ(r.status, 0) << r.output;
  // The names are the safe page names, not the passages' own: 'Mill Road' is MillRoad and
  // '../Cellar Door' is CellarDoor.
  for (const char* page : {"Crossing", "MillRoad", "OldBridge", "Miller", "Riverbank", "FarSide", "Morning", "Bread", "CellarDoor"})
    EXPECT_TRUE(std::filesystem::is_regular_file(content / "resources/Pages" / (std::string(page) + ".yaml"))) << page;
  // The passage named like a path stays a file in the pages folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "content/resources/Cellar Door.yaml"));
  // The first two lines point into the Twee source, the later ones into the written pages, so both
  // the import's warnings and the check's must reach the output.
  for (const char* line : {"lantern.twee:31:1: warning: the passage 'Miller' has 5 links, but a page has four sides: 'The door' left out",
                           "lantern.twee:21:1: warning: the passage 'Mill Road' has a macro pages cannot do: <<if $lantern is 1>>",
                           "Imported 9 passages into", "the start page is Crossing",
                           // check ran: the pages have no voices yet, and nothing links to the cellar
                           "resources/Pages/Crossing.yaml:5:5: warning: the page 'Crossing' has no narration",
                           "warning: no path of options leads to the page 'CellarDoor'", "cubestory check: 0 errors"})
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  // The summary itself says '0 errors', so the search is for the ': error:' of a reported line.
  EXPECT_EQ(r.output.find(": error:"), std::string::npos) << r.output;
}

TEST(ImportCommandTest, PagesAlreadyThereAreKeptUnlessForced) {
  test_support::TempFolder dir;
  std::filesystem::path content = Content(dir);
  // The trailing comment marks the author's copy, so an overwrite can be told from a page left
  // alone.
  Write(content / "resources/Pages/Morning.yaml", "name: Morning # the author's own\n");
  auto refused = Cubestory("import " + kFixture + " " + content.string());
  EXPECT_EQ(refused.status, 2) << refused.output;
  EXPECT_NE(refused.output.find("already has resources/Pages/Morning.yaml; nothing written"), std::string::npos) << refused.output;
  EXPECT_EQ(Read(content / "resources/Pages/Morning.yaml"), "name: Morning # the author's own\n");
  // One page in the way stops the whole import: Crossing has no clash, yet it isn't written
  // either.
  EXPECT_FALSE(std::filesystem::exists(content / "resources/Pages/Crossing.yaml"));

  auto forced = Cubestory("import --force " + kFixture + " " + content.string());
  EXPECT_EQ(forced.status, 0) << forced.output;
  // These words come from the story's own passage, which shows that the author's page was
  // replaced.
  EXPECT_NE(Read(content / "resources/Pages/Morning.yaml").find("The fog lifts"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(content / "resources/Pages"))
    EXPECT_EQ(entry.path().extension(), ".yaml") << entry.path();  // no partial files left behind
}

TEST(ImportCommandTest, IntoAFolderThatIsNoContentFolderItSaysWhatToDoNext) {
  test_support::TempFolder dir;
  // The target folder doesn't exist yet, and the import makes it. Having no app to check is only
  // reported, so the status stays 0.
  auto r = Cubestory("import " + std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/twine/lantern.html " + dir.Path() + "/pages");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "pages/resources/Pages/Gate.yaml"));
  EXPECT_NE(r.output.find("has no app.yaml, so there is nothing to check yet"), std::string::npos) << r.output;
}

TEST(ImportCommandTest, InputThatIsNoStoryIsRefused) {
  test_support::TempFolder dir;
  Write(dir.path() / "notes.txt", "just some words\n");
  struct Case {
    std::string input;
    const char* says;
  };
  // One input can be read but holds no passages; the other doesn't exist. Each has its own
  // message.
  const Case cases[] = {{dir.Path() + "/notes.txt", "no passages: this is not a Twine story"},
                        {dir.Path() + "/missing.twee", "no such file"}};
  for (const Case& c : cases) {
    auto r = Cubestory("import " + c.input + " " + dir.Path() + "/out");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // Refused input must leave no trace, not even an empty target folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  }
}

}  // namespace
