// `cubestory play`: runs the app. Headless (the only form so far) it steps a deterministic world
// driven by a script and prints a transcript.
#include <filesystem>
#include <iostream>

#include "tools/commands.h"
#include "tools/headless/runner.h"

namespace tools {

CommandRunner AddPlayCommand(CLI::App& app) {
  auto options = std::make_shared<RunOptions>();
  auto headless = std::make_shared<bool>(false);
  CLI::App* play = app.add_subcommand("play", "Play the app");
  play->add_option("--content", options->content,
                   "The content folder (app.yaml, scenes/, resources/); default ./content when it has an app.yaml")
      ->check(CLI::ExistingDirectory);
  play->add_option("--data", options->data, "The persistent data folder (default: the user's data folder)");
  play->add_flag("--headless", *headless, "Run without a window: deterministic frames, transcript on stdout");
  play->add_option("--script", options->script, "A headless script (YAML): device, clock, stop, events")
      ->check(CLI::ExistingFile);
  play->add_option("--log", options->log, "Write every log line as frame<TAB>level<TAB>text");
  play->add_option("--frames", options->frames, "Stop after this many frames (overrides the script's stop)")
      ->check(CLI::Range(0, 1 << 30));
  return [options, headless]() -> int {
    // Without a desktop front end every run is headless.
    RunOptions o = *options;
    if (o.content.empty() && std::filesystem::exists("content/app.yaml")) o.content = "content";
    o.transcript = &std::cout;
    o.errors = &std::cerr;
    HeadlessRun run(o);
    return run.Run();
  };
}

}  // namespace tools
