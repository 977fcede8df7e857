// `cubestory play`: runs the app. Headless (the only form so far) it steps a deterministic world.
#include <iostream>

#include "engine/content/app_config.h"
#include "engine/content/resource_store.h"
#include "engine/content/scene_files.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tools/commands.h"
#include "tools/registration.h"

namespace tools {

namespace {
struct PlayOptions {
  bool headless = false;
  int frames = 0;
  std::string content;
};

int Play(const PlayOptions& options) {
  engine::Registry& registry = engine::Registry::Global();
  RegisterAllComponents(registry);
  engine::World world;
  if (options.content.empty()) {
    world.RunFrames(options.frames);
    return 0;
  }
  engine::AppConfigResult app = engine::LoadAppConfig(options.content);
  if (!app.ok()) {
    for (const auto& e : app.errors) std::cerr << e << "\n";
    return 2;
  }
  engine::ResourceStore store(world, registry, std::filesystem::path(options.content) / "resources");
  engine::UseSceneFiles(world, registry, &store, app.config.scenes);
  engine::LogCapture failures;  // a bad first scene is bad content
  if (!world.LoadSceneNow(0)) {
    for (const auto& l : failures.lines()) std::cerr << l.text << "\n";
    return 2;
  }
  world.RunFrames(options.frames);
  return 0;
}
}  // namespace

CommandRunner AddPlayCommand(CLI::App& app) {
  auto options = std::make_shared<PlayOptions>();
  CLI::App* play = app.add_subcommand("play", "Play the app");
  play->add_flag("--headless", options->headless, "Run without a window: deterministic frames, transcript on stdout");
  play->add_option("--frames", options->frames, "Stop after this many frames (headless)")->check(CLI::Range(0, 1 << 30));
  play->add_option("--content", options->content, "The content folder (app.yaml, scenes/, resources/)")
      ->check(CLI::ExistingDirectory);
  return [options]() -> int { return Play(*options); };
}

}  // namespace tools
