#pragma once
// Each subcommand of `cubestory` adds itself to the command line here; main() only dispatches.
#include <CLI/CLI.hpp>
#include <functional>

namespace tools {

// Adds a subcommand; the returned callback runs it once parsed and gives the exit status.
using CommandRunner = std::function<int()>;
CommandRunner AddPlayCommand(CLI::App& app);
CommandRunner AddServeCommand(CLI::App& app);
CommandRunner AddCheckCommand(CLI::App& app);
CommandRunner AddTypesCommand(CLI::App& app);
CommandRunner AddImportCommand(CLI::App& app);
CommandRunner AddNewCommand(CLI::App& app);
CommandRunner AddExploreCommand(CLI::App& app);
CommandRunner AddGraphCommand(CLI::App& app);
CommandRunner AddCubeCommand(CLI::App& app);
CommandRunner AddCalibrateCommand(CLI::App& app);
CommandRunner AddTrackCommand(CLI::App& app);

}  // namespace tools
