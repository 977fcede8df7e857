#include "tools/commands.h"

namespace tools {

CommandRunner AddPlayCommand(CLI::App& app) {
  app.add_subcommand("play", "Play the app");
  return [] { return 0; };
}

}  // namespace tools
