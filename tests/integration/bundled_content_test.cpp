// The bundled app (content/) loads and runs headless without an error line: through its start-up
// (the need-a-cube page, the title, the permission pages answered "allow") to its sample story on
// the cube, whose first options open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

TEST(BundledContentTest, SampleStoryRunsWithoutErrors) {
  test_support::TempFolder data;
  const std::string script = data.Path("start.yaml");
  std::ofstream(script) << "plugin: {requestPermission: granted}\n"
                           "events:\n"
                           "  - {at: 1.0, click: {object: IntroCanvas/Page_FlennCubeRequired/Done}}\n"
                           "  - {at: 5.5, click: {object: IntroCanvas/TitleScreen/Buttons/FullscreenButton}}\n"
                           "  - {at: 6.0, click: {object: IntroCanvas/Page_CameraAccess/Done}}\n"
                           "  - {at: 7.0, click: {object: IntroCanvas/Page_PhotoAccess/Done}}\n"
                           // Held a little turned and never quite still, as a hand holds it.
                           "  - {at: 8.0, pose: {target: FlennCube, position: [0, 0, 3.5], rotation: [2, 3, 0]}}\n"
                           "  - {at: 8.0, track: {target: FlennCube, status: tracked}}\n"
                           "  - {at: 9.0, set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/content";
  o.data = data.Path("data");
  o.script = script;
  // The garden starts at the intro's end (about 7.6 s) and opens its options near the end of its
  // 13.6 s narration.
  o.frames = 24 * 60;
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  bool unlocked = false;
  for (const auto& line : run.log()) {
    EXPECT_NE(line.level, "error") << line.frame << ": " << line.text;
    unlocked = unlocked || line.text == "Unlock Options called on Garden";
  }
  EXPECT_TRUE(unlocked) << transcript.str();
}

// The cube is found only after the garden has loaded and turned to the camera, with whichever face
// the child happens to hold toward it: the page must turn to that face, or it faces away and its
// options never open.
TEST(BundledContentTest, TheStartPageFacesTheCameraWhicheverFaceIsFoundFirst) {
  for (const char* rotation : {"[2, 183, 0]", "[2, 93, 0]", "[92, 3, 0]"}) {
    SCOPED_TRACE(rotation);
    test_support::TempFolder data;
    const std::string script = data.Path("start.yaml");
    std::ofstream(script) << "plugin: {requestPermission: granted}\n"
                             "events:\n"
                             "  - {at: 1.0, click: {object: IntroCanvas/Page_FlennCubeRequired/Done}}\n"
                             "  - {at: 5.5, click: {object: IntroCanvas/TitleScreen/Buttons/FullscreenButton}}\n"
                             "  - {at: 6.0, click: {object: IntroCanvas/Page_CameraAccess/Done}}\n"
                             "  - {at: 7.0, click: {object: IntroCanvas/Page_PhotoAccess/Done}}\n"
                             "  - {at: 10.0, pose: {target: FlennCube, position: [0, 0, 3.5], rotation: "
                          << rotation
                          << "}}\n"
                             "  - {at: 10.0, track: {target: FlennCube, status: tracked}}\n"
                             "  - {at: 11.0, set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";
    std::ostringstream transcript, errors;
    tools::RunOptions o;
    o.content = std::string(CUBESTORY_SOURCE_DIR) + "/content";
    o.data = data.Path("data");
    o.script = script;
    o.frames = 26 * 60;
    o.transcript = &transcript;
    o.errors = &errors;
    tools::HeadlessRun run(o);
    ASSERT_EQ(run.Run(), 0) << errors.str();
    bool unlocked = false;
    for (const auto& line : run.log()) unlocked = unlocked || line.text == "Unlock Options called on Garden";
    EXPECT_TRUE(unlocked) << transcript.str();
  }
}

}  // namespace
