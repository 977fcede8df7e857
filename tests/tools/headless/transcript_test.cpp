// The transcript of a short playthrough, as `cubestory play --headless` prints it: the pages with
// their subtitles and narration, the sound bed, the options with their sides and each choice with
// how it was made, warnings included; the log keeps every line.
#include "tools/headless/transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tools/headless/runner.h"

namespace {

// Plays scripted stories through HeadlessRun and compares the text it prints. Each test writes a
// YAML script into its own temporary folder, fills RunOptions with the content folder, data
// folder, script and two string streams, and requires Run to return 0, showing the collected
// errors if it doesn't. The first two tests compare the whole transcript, so a changed time, order
// or wording fails them; the last looks only for two lines that must stand together.
TEST(TranscriptTest, AShortPlaythroughReadsAsThePlayerMetIt) {
  test_support::TempFolder dir;
  // The gate is turned by hand to its left side; the forest's up side is the script's choice.
  std::ofstream(dir.path() / "script.yaml") << R"(stop: {page: Hill}
events:
  - {at: 0, set: {object: CubeRoot, rotation: [0, 5, 0], jitter: 0.01}}
  - {at: 3, click: {object: Nowhere}}
  - {at: 4, set: {object: CubeRoot, rotation: [0, -85, 0], jitter: 0.01}}
  - {at: 5, choose: up}
)";
  // The options hold pointers to these streams, so both are declared before the run and outlive
  // it.
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/story";
  o.data = dir.Path("data");
  o.script = dir.Path("script.yaml");
  o.log = dir.Path("run.log");
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  std::string text = transcript.str();
  // The warning names the script by its full temporary path, which differs from run to run, so
  // each occurrence is cut to the bare file name. Searching from the start again still ends,
  // because the short name doesn't contain the full path.
  for (size_t at; (at = text.find(o.script)) != std::string::npos;) text.replace(at, o.script.size(), "script.yaml");
  // Turning the cube from 5 to -85 degrees at 4.00 s chooses left at once. The choose event is due
  // at 5 s, but it takes effect only at 8.22 s, after the options appear at 8.20 s. The run then
  // ends on Hill, as the stop rule asks.
  EXPECT_EQ(text, R"(   0.08s  page Gate (narration 1.5 s)
   0.08s    "A gate stands at the edge of the wood."
   0.08s  music: Audio/Music/Wood
   0.08s  ambience: Audio/Ambience/Wind
   3.00s  warning: Script: script.yaml:4: no active button 'Nowhere' to click
   3.23s  options: up "Climb the hill", left "Enter the forest", right "Walk the forest road"
   4.00s  chose left "Enter the forest" by turning the cube
   4.00s  page Forest (narration 3.0 s)
   4.00s    "Tall trees close over the path."
   4.00s  ambience: Audio/Ambience/Leaves
   8.20s  options: up "Climb to the hill", down "Follow the stream", left "Back to the hill path", right "Wade across the river"
   8.22s  chose up "Climb to the hill" by the script's choose event
   8.22s  page Hill
   8.22s    "Wind on the hilltop."
   8.22s  ambience: Audio/Ambience/Wind
)");
  // The log file still has every line, the story's own info lines among them.
  std::string log = test_support::ReadFileBytes(dir.path() / "run.log");
  EXPECT_NE(log.find("\tinfo\tUnlock Options called on Gate\n"), std::string::npos);
  // One newline per entry held in memory: an entry missing from the file, or one spread over two
  // lines, breaks the count.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(run.log().size()));
}

// With the buttons pressed, the menu's buttons and the prompt of a shell without its texts.
TEST(TranscriptTest, TheSdkShellShowsItsViewMenuAndTorch) {
  test_support::TempFolder dir;
  std::ofstream(dir.path() / "script.yaml") << R"(device: {width: 1080, height: 1920, orientation: portrait, model: "Pixel 7", platform: android}
network: {reachable: false}
permissions: {CAMERA: granted}
stop: {seconds: 3}
events:
  - {at: 0.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}
  - {at: 1.0, click: {object: SDKCanvas/MenuPanel/Slot0/Flashlight}}
  - {at: 1.5, click: {object: SDKCanvas/MenuPanel/Slot1/ViewSwitch}}
  - {at: 2.0, orientation: landscapeRight}
  - {at: 2.5, click: {object: SDKCanvas/MenuCorner/MenuButton}}
)";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/sdk";
  o.data = dir.Path("data");
  o.script = dir.Path("script.yaml");
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  // The view switch is pressed while the phone is still portrait, so the view waits behind the
  // prompt from 1.50 s until the orientation event at 2.00 s. The same menu button opens the menu
  // at 0.50 s and closes it at 2.50 s.
  EXPECT_EQ(transcript.str(), R"(   0.00s  warning: Set To Run mode
   0.50s  pressed [MenuButton] by the script's click event
   0.50s  menu: open
   0.50s    [Flashlight] [ViewSwitch] [HeadsetPicker] [Record]
   1.00s  pressed [Flashlight] by the script's click event
   1.00s  torch: on
   1.50s  pressed [ViewSwitch] by the script's click event
   1.50s  view: headset, waiting for the phone to turn to landscape
   1.50s  screen: the turn-your-phone prompt
   2.00s  view: headset
   2.00s  screen gone: the turn-your-phone prompt
   2.50s  pressed [MenuButton] by the script's click event
   2.50s  menu: closed
)");
}

TEST(TranscriptTest, TheCubeIsFoundAndLost) {
  test_support::TempFolder dir;
  std::ofstream(dir.path() / "script.yaml") << R"(network: {reachable: false}
permissions: {CAMERA: granted}
stop: {seconds: 3}
events:
  - {at: 1.0, track: {target: FlennCube, status: tracked}}
  - {at: 1.5, track: {target: FlennCube, status: extendedTracked}}
  - {at: 2.0, track: {target: FlennCube, status: noPose}}
)";
  std::ostringstream transcript, errors;
  tools::RunOptions o;
  o.content = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/sdk";
  o.data = dir.Path("data");
  o.script = dir.Path("script.yaml");
  o.transcript = &transcript;
  o.errors = &errors;
  tools::HeadlessRun run(o);
  ASSERT_EQ(run.Run(), 0) << errors.str();
  // The two lines must be adjacent, which proves that extendedTracked at 1.5 s prints nothing: the
  // cube still counts as found until noPose at 2.0 s.
  EXPECT_NE(transcript.str().find("   1.00s  cube found\n   2.00s  cube lost\n"), std::string::npos) << transcript.str();
}

}  // namespace
