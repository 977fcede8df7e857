#include "tools/commands.h"

namespace tools {

CommandRunner AddServeCommand(CLI::App& app) {
  app.add_subcommand("serve", "Run the reference data server");
  return [] { return 1; };
}

}  // namespace tools
