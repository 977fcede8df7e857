// `cubestory types [TYPE] [--markdown]`: the component types content may name, with their fields,
// kinds and defaults, from the registry.
#include <iostream>
#include <optional>

#include "engine/core/content_value.h"
#include "tools/commands.h"
#include "tools/registration.h"
#include "tools/types/component_reference.h"

namespace tools {

CommandRunner AddTypesCommand(CLI::App& app) {
  struct Options {
    std::string type;
    bool markdown = false;
    bool all = false;
  };
  // Shared ownership keeps the options alive after this function returns: the parser writes into
  // them later, and the returned runner reads them later still.
  auto options = std::make_shared<Options>();
  CLI::App* types = app.add_subcommand("types", "List the component types content files may use, with their fields");
  types->add_option("TYPE", options->type, "Only this type");
  types->add_flag("--markdown", options->markdown, "Print docs/components.md (all types)");
  types->add_flag("--all", options->all, "Also list the SDK's and the shell's internal types");
  return [options]() -> int {
    engine::Registry& registry = engine::Registry::Global();
    // Registration has to come before any lookup, since the listing, the named type and the
    // near-name suggestion all read this registry.
    RegisterAllComponents(registry);
    // Tested first, so --markdown wins over a TYPE or --all given with it.
    if (options->markdown) {
      std::cout << ComponentsMarkdown(ComponentTypes(registry));
      return 0;
    }
    if (!options->type.empty()) {
      auto type = ComponentTypeNamed(registry, options->type);
      if (!type) {
        std::string near = engine::NearestName(options->type, registry.TypeNames());
        std::cerr << "cubestory types: no component type '" << options->type << "'"
                  << (near.empty() ? "" : " (did you mean '" + near + "'?)") << "\n";
        return 2;
      }
      std::cout << TypeText(*type);
      return 0;
    }
    // Empty until the first type is printed, and an empty optional differs from every group, so
    // the first type always gets a heading. Types must arrive sorted by group: Story, Story, Scene
    // prints two headings, with a blank line before the second only.
    std::optional<TypeGroup> group;
    size_t hidden = 0;
    for (const auto& t : ComponentTypes(registry)) {
      if (t.group == TypeGroup::Internal && !options->all) {
        ++hidden;
        continue;
      }
      if (group != t.group) std::cout << (group ? "\n" : "") << GroupHeading(t.group);
      group = t.group;
      std::cout << "\n" << TypeText(t);
    }
    if (hidden)
      std::cout << "\n(" << hidden << " internal types of the SDK and the shell are left out; cubestory types --all lists them)\n";
    return 0;
  };
}

}  // namespace tools
