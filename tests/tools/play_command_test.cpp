// The command as users run it: a real process, its exit status and its output.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the built program with these arguments. They are not quoted here, so the caller has to
// quote where needed; an empty string runs the program with no command at all.
test_support::CommandResult Cubestory(const std::string& args) {
  return test_support::RunCommand(std::string(CUBESTORY_BINARY) + " " + args);
}

// Small things a new user meets: each says what is wrong, with the exit status of bad usage
// (2) or of a run-time failure (1).
TEST(PlayCommandTest, UsageMistakesSayWhatIsWrong) {
  test_support::TempFolder dir;
  const std::string content = std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/explore";
  // Here args is the full command line, program included, because the first case has to change
  // folder before it starts the program.
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // The temporary folder is empty, so it serves as a folder without content. The escaped quotes
  // after --data pass an empty argument through the shell. The missing log folder gives 1, not 2:
  // the command itself is well formed and fails when the file is opened.
  const Case cases[] = {
      {"cd " + dir.Path() + " && " + CUBESTORY_BINARY + " play --headless --frames 30", 2,
       "cubestory play: no content folder here: neither ./app.yaml nor ./content/app.yaml exists"},
      {std::string(CUBESTORY_BINARY) + " play --headless --content " + dir.Path() + " --frames 3", 2,
       "is not a content folder: it has no app.yaml"},
      {std::string(CUBESTORY_BINARY) + " play --headless --content " + content + " --data \"\" --frames 3", 2,
       "--data: the data folder is an empty name"},
      {std::string(CUBESTORY_BINARY) + " play --headless --content " + content + " --frames abc", 2, "not a number: 'abc'"},
      {std::string(CUBESTORY_BINARY) + " plya", 2, "cubestory: unknown command 'plya' (did you mean 'play'?); the commands are: play"},
      {std::string(CUBESTORY_BINARY) + " --version", 0, "cubestory 0.1"},
      {std::string(CUBESTORY_BINARY) + " play --headless --content " + content + " --data " + dir.Path("data") +
           " --frames 3 --log " + dir.Path("no/such/folder/run.log"),
       1, "cannot write the log file " + dir.Path("no/such/folder/run.log") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    auto r = test_support::RunCommand(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    // Only part of the message is compared, so the text around it can change without breaking the
    // case.
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  // No --content is given, so the folder has to be found from the working directory. The data
  // folder is set explicitly to keep the run's files out of the source tree.
  auto played = test_support::RunCommand("cd " + content + " && " + CUBESTORY_BINARY + " play --headless --frames 30 --data " +
                                         dir.Path("data2"));
  EXPECT_EQ(played.status, 0) << "inside a content folder it plays that one: " << played.output;
}

TEST(PlayCommandTest, HelpListsTheOptionsAndBadUsageExitsTwo) {
  auto help = Cubestory("play --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  EXPECT_NE(help.output.find("--frames"), std::string::npos);
  EXPECT_EQ(Cubestory("play --frames nope").status, 2);
  EXPECT_EQ(Cubestory("play --no-such-option").status, 2);
  // No command at all also counts as bad usage.
  EXPECT_EQ(Cubestory("").status, 2);
}

// Small bad files that once crashed, hung or exhausted a run: each now ends it with the exit
// status of bad content and a reason that says what and where. Files are written over a minimal
// app; "script.yaml", when given, is passed as the script, else the run lasts five frames.
TEST(PlayCommandTest, SmallBadFilesEndTheRunWithAReason) {
  // Ten values at a0, then nine levels that each refer ten times to the one before: a1 stands for
  // 100 values, a2 for 1000 and a9 for 10 to the power 10. The text itself is under 1 KB, so a
  // limit on file size would not catch it.
  const std::string bomb = [] {
    std::string t = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int level = 1; level <= 9; ++level) {
      t += "a" + std::to_string(level) + ": &a" + std::to_string(level) + " [";
      for (int i = 0; i < 10; ++i) t += std::string(i ? ", " : "") + "*a" + std::to_string(level - 1);
      t += "]\n";
    }
    return t;
  }();
  // Broken media files are read from the source tree as bytes and written again under the resource
  // name that the scene asks for.
  auto fixture = [](const std::string& name) {
    return test_support::ReadFileBytes(std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/assets/bad/" + name);
  };
  // The sprite is named without an extension, so the same scene serves for both the JPEG and the
  // PNG case.
  const std::string sprite = "objects: [{name: Art, components: [{type: SpriteRenderer, sprite: Sprites/Bad}]}]\n";
  const std::string sound = "objects: [{name: Sound, components: [{type: AudioSource, clip: Audio/Bad}]}]\n";
  // The flap refers to a page, which makes loading the scene load resources/Pages/A.yaml too. The
  // cases with a broken page depend on that.
  const std::string holder = "objects: [{name: Holder, components: [{type: Cube, upFlap: {resource: Pages/A}}]}]\n";
  // files maps paths inside the content folder to their text, laid over the minimal app. what is a
  // label for failure messages, and reason is a part of the output that must appear.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    int status;
    std::string reason;
  };
  // Reasons are often cut short, for instance before a suggestion or a list of allowed values,
  // since they are searched for and not compared whole. The column in the nesting case follows
  // from the limit: with 128 levels allowed, the 129th bracket on the first line is the one
  // refused. The oversized files are 2 MiB against a limit of 1 MiB and 5 MiB against one of 4
  // MiB, and hold just a comment, so size alone is at fault.
  const std::vector<Case> cases = {
      {"alias cycle in a script", {{"script.yaml", "a: &x [*x]"}}, 2,
       "script.yaml:1:8: bad YAML: alias '*x' refers to a node that contains it"},
      {"alias cycle in app.yaml", {{"app.yaml", "a: &x [*x]"}}, 2, "app.yaml:1:8: bad YAML: alias '*x'"},
      {"alias cycle in a scene", {{"scenes/main.yaml", "objects: &x [*x]"}}, 2, "main.yaml:1:14: bad YAML: alias '*x'"},
      {"alias cycle in a page", {{"scenes/main.yaml", holder}, {"resources/Pages/A.yaml", "name: &x [*x]"}}, 2,
       "resources/Pages/A.yaml:1:11: bad YAML: alias '*x'"},
      {"alias bomb in a script", {{"script.yaml", bomb}}, 2, "bad YAML: aliases expand to more than 100000 values"},
      {"page that loads itself",
       {{"scenes/main.yaml", holder},
        {"resources/Pages/A.yaml", "name: A\ncomponents: [{type: Cube, upFlap: {resource: Pages/A}}]\n"}},
       2, "resource cycle: resources/Pages/A.yaml -> resources/Pages/A.yaml"},
      {"10,000 levels of nesting", {{"scenes/main.yaml", std::string(10000, '[') + std::string(10000, ']')}}, 2,
       "main.yaml:1:129: bad YAML: nesting deeper than 128 levels"},
      {"JPEG sprite using an undefined Huffman table",
       {{"scenes/main.yaml", sprite}, {"resources/Sprites/Bad.jpg", fixture("jpeg_undefined_huffman_table.jpg")}}, 2,
       "resources/Sprites/Bad.jpg: corrupt JPEG data (Huffman table 0x02 was not defined)"},
      {"PNG sprite with a crafted header",
       {{"scenes/main.yaml", sprite}, {"resources/Sprites/Bad.png", fixture("png_oversized.png")}}, 2,
       "resources/Sprites/Bad.png: image of 100000 x 100000 pixels is too large"},
      {"OGG clip with a crafted setup header",
       {{"scenes/main.yaml", sound}, {"resources/Audio/Bad.ogg", fixture("ogg_crafted_setup_header.ogg")}}, 2,
       "resources/Audio/Bad.ogg: unreadable Ogg Vorbis stream: invalid Vorbis header"},
      {"stop after -5 frames", {{"script.yaml", "stop: {frames: -5}\n"}}, 2,
       "script.yaml:1:16: stop.frames: expected 0 to 5184000 frames, found -5"},
      {"stop after -1 seconds", {{"script.yaml", "stop: {seconds: -1}\n"}}, 2,
       "script.yaml:1:17: stop.seconds: the time must not be negative"},
      {"stop after endless seconds", {{"script.yaml", "stop: {seconds: .inf}\n"}}, 2,
       "script.yaml:1:17: stop.seconds: expected a finite number of seconds"},
      {"stop after 1e300 seconds", {{"script.yaml", "stop: {seconds: 1e300}\n"}}, 2,
       "script.yaml:1:17: stop.seconds: at most 86400 seconds"},
      {"a frame time of 1e-30 s", {{"script.yaml", "frameTime: 1e-30\n"}}, 2,
       "script.yaml:1:12: frameTime: expected seconds per frame from 0.0001 to 1"},
      {"an unknown key name", {{"script.yaml", "events: [{at: 1, key: lfet}]\n"}}, 2,
       "script.yaml:1:23: event.key: unknown key name 'lfet'"},
      {"a key held for -2 s", {{"script.yaml", "events: [{at: 1, key: left, for: -2}]\n"}}, 2,
       "script.yaml:1:34: event.for: the time must not be negative"},
      {"an unknown tracking status", {{"script.yaml", "events: [{at: 1, track: {target: Cube, status: lost}}]\n"}},
       2, "script.yaml:1:48: event.track.status: unknown tracking status 'lost'"},
      {"oversized script", {{"script.yaml", std::string(2 * 1024 * 1024, '#')}}, 2,
       "script.yaml: 2097152 bytes, larger than the limit of 1048576 bytes for a script"},
      {"oversized scene", {{"scenes/main.yaml", std::string(5 * 1024 * 1024, '#')}}, 2,
       "scenes/main.yaml: 5242880 bytes, larger than the limit of 4194304 bytes for a content file"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that no bad file is left over for the next one.
    test_support::TempFolder dir;
    std::map<std::string, std::string> files = {
        {"app.yaml", "id: org.example.bad\nversion: \"1\"\nscenes: [scenes/main.yaml]\n"},
        {"scenes/main.yaml", "objects: []\n"}};
    // Assigning by name replaces a default file of the same name and adds the others, so a case
    // lists just what differs from the working app.
    for (const auto& [name, text] : c.files) files[name] = text;
    for (const auto& [name, text] : files) {
      // Resource paths need folders that do not exist yet, and writing a file does not create
      // them.
      std::filesystem::create_directories((dir.path() / name).parent_path());
      test_support::WriteFileBytes(dir.path() / name, text);
    }
    std::string args = "play --headless --content " + dir.Path() + " --data " + dir.Path("data");
    // Without a script to stop it, the run needs a frame count so that it ends even if the bad
    // file is accepted.
    args += c.files.count("script.yaml") ? " --script " + dir.Path("script.yaml") : std::string(" --frames 5");
    // The timeout command ends a hanging run after 120 s with a status of its own (124), so a hang
    // fails its case and does not stall the whole suite.
    auto r = test_support::RunCommand("timeout 120 " + std::string(CUBESTORY_BINARY) + " " + args);
    // The output is cut to 2000 characters to keep a failure readable when the program prints a
    // great deal.
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.output.substr(0, 2000);
    EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.what << "\n" << r.output.substr(0, 2000);
  }
}

}  // namespace

namespace {

// --camera: refused where it cannot work, with what and where.
TEST(PlayCommandTest, CameraOptionRefusals) {
  test_support::TempFolder dir;
  // The file can be read as a calibration but gives a width of 0 and no height, so the refusal has
  // to come from checking the values.
  test_support::WriteFileBytes(dir.path() / "calibration.yaml", "%YAML:1.0\nimage_width: 0\n");
  // Without a window the camera is refused as bad usage, and this is checked in builds with and
  // without the camera tracker.
  auto headless = Cubestory("play --headless --frames 1 --content " + std::string(CUBESTORY_SOURCE_DIR) +
                            "/content --camera 0");
  EXPECT_EQ(headless.status, 2);
  EXPECT_NE(headless.output.find("--camera needs the window"), std::string::npos) << headless.output;
#ifdef CUBESTORY_CAMERA_TRACKER
  struct Case { std::string args; int status; std::string message; };
  // A camera path that does not exist is a run-time failure (1), and a bad calibration file is bad
  // input (2). In the second case the folder holds no image, only the calibration file, and the
  // message still has to be the one about the calibration.
  const Case cases[] = {
      {"--camera " + dir.Path("missing.avi"), 1, "no such camera, video file or image folder"},
      {"--camera " + dir.Path() + " --calibration " + dir.Path("calibration.yaml"), 2,
       "image_width and image_height must be positive"},
  };
  for (const auto& c : cases) {
    // --headless is left out, since the check above shows that it rules the camera out. Here
    // c.args is just the end of the command line.
    auto r = Cubestory("play --frames 1 --content " + std::string(CUBESTORY_SOURCE_DIR) +
                       "/content --screenshot " + dir.Path("shot.png") + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
#endif
}

}  // namespace
