// The `cubestory` command. Exit status: 0 success, 1 run-time failure, 2 bad usage or content.
#include <algorithm>
#include <iostream>

#include "engine/core/content_value.h"
#include "tools/commands.h"
#include "tools/version.h"

int main(int argc, char** argv) {
  CLI::App app{"cubestory: interactive narrated branching stories on a tracking cube"};
  app.require_subcommand(1);
  struct Entry { CLI::App* sub; tools::CommandRunner run; };
  std::vector<Entry> entries;
  // Calls one adder and pairs its runner with the subcommand it registered. An empty filter makes
  // get_subcommands return all of them, parsed or not, so a longer list means that the last one is
  // new. If nothing was registered, sub is null and the loops below pass the entry over.
  auto add = [&](auto adder) {
    size_t before = app.get_subcommands({}).size();
    tools::CommandRunner run = adder(app);
    auto subs = app.get_subcommands({});
    entries.push_back({subs.size() > before ? subs.back() : nullptr, std::move(run)});
  };
  add(tools::AddPlayCommand);
  add(tools::AddServeCommand);
  add(tools::AddCheckCommand);
  add(tools::AddTypesCommand);
  add(tools::AddNewCommand);
  add(tools::AddImportCommand);
  add(tools::AddExploreCommand);
  add(tools::AddGraphCommand);
  add(tools::AddCubeCommand);
  add(tools::AddCalibrateCommand);
  add(tools::AddTrackCommand);
  app.set_version_flag("--version", std::string("cubestory ") + tools::kCubestoryVersion);
  // A first word that is no command is named, with the commands there are.
  if (argc > 1 && argv[1][0] != '-') {
    // Checked before parsing, while words that begin with '-' are left to the parser.
    std::vector<std::string> names;
    for (const auto& e : entries)
      if (e.sub) names.push_back(e.sub->get_name());
    if (std::find(names.begin(), names.end(), argv[1]) == names.end()) {
      std::string near = engine::NearestName(argv[1], names), all;
      for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
      std::cerr << "cubestory: unknown command '" << argv[1] << "'" << (near.empty() ? "" : " (did you mean '" + near + "'?)")
                << "; the commands are: " << all << "\n";
      return 2;
    }
  }
  try {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // must stand before the general one.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Prints the message; its own return value is dropped so that bad usage gives 2.
    app.exit(e);
    return 2;
  }
  for (auto& e : entries)
    if (e.sub && e.sub->parsed()) return e.run();
  return 2;
}
