// The bundled app (content/) loads and runs headless without an error line: through its start-up
// (the need-a-cube page, the title, the permission pages answered "allow") to its sample story on
// the cube, whose first options open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

struct Started {
  int exitCode = 0;
  bool unlocked = false;  // the garden's options opened
  bool errorFree = true;
  std::string transcript, errors;
};

// Through the start-up to the garden, the cube found at `foundAt` with `rotation` (degrees) to the
// camera, held a little turned and never quite still, as a hand holds it.
Started StartTheStory(double foundAt, const std::string& rotation) {
  test_support::TempFolder data;
  const std::string script = data.Path("start.yaml");
  std::ofstream(script) << "plugin: {requestPermission: granted}\n"
                           "events:\n"
                           "  - {at: 1.0, click: {object: IntroCanvas/Page_FlennCubeRequired/Done}}\n"
                           "  - {at: 5.5, click: {object: IntroCanvas/TitleScreen/Buttons/FullscreenButton}}\n"
                           "  - {at: 6.0, click: {object: IntroCanvas/Page_CameraAccess/Done}}\n"
                           "  - {at: 7.0, click: {object: IntroCanvas/Page_PhotoAccess/Done}}\n"
                        << "  - {at: " << foundAt << ", pose: {target: FlennCube, position: [0, 0, 3.5], rotation: "
                        << rotation << "}}\n"
                        << "  - {at: " << foundAt << ", track: {target: FlennCube, status: tracked}}\n"
                        << "  - {at: " << foundAt + 1 << ", set: {object: CubeRoot, position: [0, 0, -31.5], jitter: 0.0001}}\n";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/content";
  o.data = data.Path("data");
  o.script = script;
  // The garden starts at the intro's end (about 7.6 s) and opens its options near the end of its
  // 13.6 s narration.
  o.frames = 26 * 60;
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  Started s;
  s.exitCode = run.Run();
  for (const auto& line : run.log()) {
    s.errorFree = s.errorFree && line.level != "error";
    s.unlocked = s.unlocked || line.text == "Unlock Options called on Garden";
  }
  s.transcript = transcript.str();
  s.errors = errors.str();
  return s;
}

TEST(BundledContentTest, SampleStoryRunsWithoutErrors) {
  const Started s = StartTheStory(8.0, "[2, 3, 0]");
  ASSERT_EQ(s.exitCode, 0) << s.errors;
  EXPECT_TRUE(s.errorFree) << s.errors;
  EXPECT_TRUE(s.unlocked) << s.transcript;
}

// The cube is found only after the garden has loaded and turned to the camera, with whichever face
// the child happens to hold toward it: the page must turn to that face, or it faces away and its
// options never open.
TEST(BundledContentTest, TheStartPageFacesTheCameraWhicheverFaceIsFoundFirst) {
  for (const char* rotation : {"[2, 183, 0]", "[2, 93, 0]", "[92, 3, 0]"}) {
    SCOPED_TRACE(rotation);
    const Started s = StartTheStory(10.0, rotation);
    ASSERT_EQ(s.exitCode, 0) << s.errors;
    EXPECT_TRUE(s.unlocked) << s.transcript;
  }
}

}  // namespace
