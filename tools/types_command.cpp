// `cubestory types [TYPE] [--markdown]`: the component types content may name, with their fields,
// kinds and defaults, from the registry.
#include <iostream>

#include "engine/core/content_value.h"
#include "tools/commands.h"
#include "tools/registration.h"
#include "tools/types/component_reference.h"

namespace tools {

CommandRunner AddTypesCommand(CLI::App& app) {
  struct Options {
    std::string type;
    bool markdown = false;
  };
  auto options = std::make_shared<Options>();
  CLI::App* types = app.add_subcommand("types", "List the component types content files may use, with their fields");
  types->add_option("TYPE", options->type, "Only this type");
  types->add_flag("--markdown", options->markdown, "Print docs/components.md (all types)");
  return [options]() -> int {
    engine::Registry& registry = engine::Registry::Global();
    // Registration comes first because the listing, the lookup and the name suggestion all read
    // this registry.
    RegisterAllComponents(registry);
    // Checked before TYPE, so --markdown prints all types even when one is named.
    if (options->markdown) {
      std::cout << ComponentsMarkdown(ComponentTypes(registry));
      return 0;
    }
    if (!options->type.empty()) {
      auto type = ComponentTypeNamed(registry, options->type);
      if (!type) {
        // The nearest registered name is offered as a suggestion; when it is empty, the message
        // ends after the unknown type.
        std::string near = engine::NearestName(options->type, registry.TypeNames());
        std::cerr << "cubestory types: no component type '" << options->type << "'"
                  << (near.empty() ? "" : " (did you mean '" + near + "'?)") << "\n";
        // An unknown type exits with 2 and leaves standard output empty, as the message goes to
        // the error stream.
        return 2;
      }
      std::cout << TypeText(*type);
      return 0;
    }
    bool first = true;
    for (const auto& t : ComponentTypes(registry)) {
      // The extra newline goes before each type except the first, so it separates types without
      // adding one at the start or the end.
      std::cout << (first ? "" : "\n") << TypeText(t);
      first = false;
    }
    return 0;
  };
}

}  // namespace tools
