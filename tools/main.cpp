// The `cubestory` command. Exit status: 0 success, 1 run-time failure, 2 bad usage or content.
#include <iostream>

#include "tools/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"cubestory: interactive narrated branching stories on a tracking cube"};
  app.require_subcommand(1);
  struct Entry { CLI::App* sub; tools::CommandRunner run; };
  std::vector<Entry> entries;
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
  add(tools::AddExploreCommand);
  add(tools::AddGraphCommand);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  for (auto& e : entries)
    if (e.sub && e.sub->parsed()) return e.run();
  return 2;
}
