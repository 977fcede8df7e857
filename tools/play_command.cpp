// `cubestory play`: runs the app, in a window when there is a display (or offscreen for a
// screenshot), else headless: a deterministic world driven by a script, with a transcript.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>

#include "tools/camera_driver.h"
#include "tools/commands.h"
#include "tools/content_folder.h"
#include "tools/headless/runner.h"
#include "tools/play_window.h"

namespace tools {

// Registers the play subcommand and returns the function that carries it out once the command line
// is parsed. The options write into shared objects that the returned function also holds, so the
// values outlive this call. When run, it settles the content and data folders first, then tries to
// make a frame driver, and then decides whether the run plays itself. HeadlessRun does the run in
// every case, with a driver or without one, and its status and log give the exit status.
CommandRunner AddPlayCommand(CLI::App& app) {
  // The parser keeps references into these objects, and the returned function's captures are what
  // keep them alive, so that function must exist until parsing is over. The captured option
  // pointers belong to `app`, which must outlive it too.
  auto options = std::make_shared<RunOptions>();
  auto headless = std::make_shared<bool>(false);
  auto window = std::make_shared<WindowRequest>();
  CLI::App* play = app.add_subcommand("play", "Play the app");
  play->add_option("--content", options->content,
                   "The content folder (app.yaml, scenes/, resources/); default ./content when it has an app.yaml")
      ->check(CLI::ExistingDirectory);
  CLI::Option* dataOption =
      play->add_option("--data", options->data, "The persistent data folder (default: the user's data folder)");
  CLI::Option* headlessFlag =
      play->add_flag("--headless", *headless, "Run without a window: deterministic frames, transcript on stdout");
  play->add_option("--device", window->device, "The window's starting shape: phone, tablet or WIDTHxHEIGHT");
  play->add_option("--camera", window->camera,
                   "Track the printed cube with a camera: device number, video file or image folder");
  play->add_option("--calibration", window->calibration,
                   "The camera's calibration file (from cubestory calibrate); default: a camera device's calibration "
                   "kept by calibrate, else the default lens for its frames' shape; a file's frames: a 60 degree field of view");
  play->add_option("--cube-size", window->cubeSizeMm,
                   "With --camera: the printed cube's edge in millimetres (as `cubestory cube --size`; default 72)")
      ->check(CLI::Range(5.0, 1000.0));
  // A headless run never reaches MakeWindowDriver, which hands the screenshot path to the front
  // end, so the two flags together are refused while parsing.
  play->add_option("--screenshot", window->screenshot, "Render offscreen and write the last frame to this PNG file")
      ->excludes(headlessFlag);
  play->add_option("--script", options->script, "A headless script (YAML): device, clock, stop, events")
      ->check(CLI::ExistingFile);
  play->add_option("--log", options->log, "Write every log line as frame<TAB>level<TAB>text");
  play->add_option("--frames", options->frames, "Stop after this many frames (overrides the script's stop)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            size_t used = 0;
            try {
              (void)std::stoll(text, &used);
            } catch (const std::exception&) {
              used = 0;
            }
            // The whole text must be consumed: "1e3" stops after one of its three characters and
            // is refused. The empty check is needed because an empty text leaves `used` at 0,
            // which equals its size.
            return !text.empty() && used == text.size() ? std::string() : "not a number: '" + text + "'";
          },
          "N"))
      ->check(CLI::Range(0, 1 << 30));
  auto autoMode = std::make_shared<std::string>();
  auto seed = std::make_shared<std::uint32_t>(0);
  CLI::Option* autoOption =
      play->add_option("--auto", *autoMode,
                       "Play as a player who says yes to everything, to an ending: at each page the first side, "
                       "or with 'random' a random one")
          ->expected(0, 1)
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                // "first" passes as well and plays like a bare --auto, since only "random" is
                // compared later on.
                return text.empty() || text == "first" || text == "random" ? std::string()
                                                                            : "--auto takes 'random' or nothing: '" + text + "'";
              },
              "[random]"));
  CLI::Option* seedOption =
      play->add_option("--seed", *seed, "The seed of --auto random: the same seed plays the same path");
  play->add_option("--mode", options->preview.mode, "Start in this mode's scene: 2d (scene 1) or ar (scene 0)")
      ->check(CLI::IsMember({"2d", "ar"}));
  play->add_option("--view", options->preview.view, "Start the SDK root in this view: headset or fullscreen")
      ->check(CLI::IsMember({"headset", "fullscreen"}));
  play->add_option("--page", options->preview.page,
                   "Start at this story page (resources/Pages/NAME.yaml), skipping the intro");
  play->add_flag("--watch", options->watch,
                 "Reload the pages, pictures and clips of resources/ when they change on disk; the active page "
                 "is rebuilt in place");
  return [options, headless, window, dataOption, autoMode, autoOption, seed, seedOption]() -> int {
    // A copy, because the driver and stream pointers set below are good only for this call and
    // should not stay in the shared options.
    RunOptions o = *options;
    // The count tells an explicit empty value, such as --data "$DIR" with DIR unset, from an
    // option left out; only the latter falls back to the default folder.
    if (dataOption->count() > 0 && o.data.empty()) {
      std::cerr << "cubestory play: --data: the data folder is an empty name\n";
      return 2;
    }
    // Outside a content folder there is nothing to play; an empty world would only look like one.
    ContentFolder folder = FindContentFolder(o.content.empty() ? std::nullopt : std::optional<std::string>(o.content));
    if (!folder.ok()) {
      std::cerr << "cubestory play: " << folder.error << "\n";
      return 2;
    }
    o.content = folder.dir;
    // Set before a driver is made, as a camera's kept calibration is looked up in this folder.
    window->data = o.data.empty() ? DefaultDataFolder() : o.data;
    std::unique_ptr<FrameDriver> driver;
    if (*headless && !window->camera.empty()) {
      // Headless, the camera tracker reads a file in step with the run's clock.
      int status = 0;
      window->content = o.content.empty() && std::filesystem::exists("content/app.yaml") ? "content" : o.content;
      driver = MakeHeadlessCameraDriver(*window, std::cerr, &status);
      if (!driver) return status;
    }
    if (!*headless) {
      int status = 0;
      window->content = o.content.empty() && std::filesystem::exists("content/app.yaml") ? "content" : o.content;
      driver = MakeWindowDriver(*window, std::cerr, &status);
      // The status decides here, not the pointer: a null driver with status 0 means there is no
      // display, and the run goes on headless.
      if (status != 0) return status;
    }
    // Without --auto, self-play starts only when no window could be had and no script was given;
    // an explicit --headless run is left as it is.
    if (autoOption->count() > 0) {
      o.autoPlay = AutoPlayOptions{};
    } else if (!*headless && !driver && o.script.empty()) {
      // No display and nothing to play the run: the player who says yes plays it, so the
      // terminal shows the whole story instead of a screen waiting for a press.
      o.autoPlay = AutoPlayOptions{};
      std::cerr << "cubestory play: no script either, so the run plays itself as a player who says yes to "
                   "everything (--auto); see docs/headless-script.md to play it your way\n";
    }
    if (o.autoPlay) o.autoPlay->headsetView = o.preview.view == "headset";
    if (o.autoPlay && *autoMode == "random") {
      o.autoPlay->random = true;
      // Tested by count, so --seed 0 is kept as a real seed. A drawn seed is printed so that the
      // same path can be played again.
      if (seedOption->count() == 0) {
        *seed = std::random_device{}();
        std::cerr << "cubestory play: --auto random with --seed " << *seed << " (the same seed plays the same path)\n";
      }
      o.autoPlay->seed = *seed;
    }
    // The run only borrows the driver, which is declared earlier and so is destroyed after `run`.
    o.driver = driver.get();
    o.transcript = &std::cout;
    o.errors = &std::cerr;
    HeadlessRun run(o);
    int status = run.Run();
    // A run that logged errors did not go as it should, whatever else it reached.
    if (status == 0) {
      const auto isError = [](const LoggedLine& l) { return l.level == "error"; };
      const auto& log = run.log();
      if (auto first = std::find_if(log.begin(), log.end(), isError); first != log.end()) {
        std::cerr << "cubestory play: the run logged " << std::count_if(log.begin(), log.end(), isError)
                  << " error line(s); the first, in frame " << first->frame << ": " << first->text << "\n";
        // Only a status of 0 is raised to 1; a failure reported by Run keeps its own status.
        status = 1;
      }
    }
    return status;
  };
}

}  // namespace tools
