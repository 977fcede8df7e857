// `cubestory play`: runs the app. Headless (the only form so far) it steps a deterministic world.
#include <iostream>

#include "engine/core/world.h"
#include "tools/commands.h"

namespace tools {

namespace {
struct PlayOptions {
  bool headless = false;
  int frames = 0;
};
}  // namespace

CommandRunner AddPlayCommand(CLI::App& app) {
  auto options = std::make_shared<PlayOptions>();
  CLI::App* play = app.add_subcommand("play", "Play the app");
  play->add_flag("--headless", options->headless, "Run without a window: deterministic frames, transcript on stdout");
  play->add_option("--frames", options->frames, "Stop after this many frames (headless)")->check(CLI::Range(0, 1 << 30));
  return [options]() -> int {
    engine::World world;
    world.RunFrames(options->frames);
    return 0;
  };
}

}  // namespace tools
