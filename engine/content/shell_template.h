#pragma once
// The shell as a template: the SDK tree, the intro and the story's roots come from scene files
// that name the app's own values as parameters, filled in from app.yaml when a scene is read.
//
// In a scene file:
//   - a scalar that is exactly `${name}` stands for the parameter's value, whatever its kind (a
//     text, a colour, a bool, a number);
//   - `${name}` inside a longer text is replaced by the parameter's text (text parameters only);
//     `$${` writes a literal `${`;
//   - an object entry `page: NAME` (in place of `name:`) is the page resources/Pages/NAME.yaml
//     written there: its `transform`, `active`, `tag` and `layer` replace the page file's, its
//     `components` add fields to the page's component of the same type (or add the component),
//     its `children` are added. References inside the page file keep pointing at the page's own
//     objects.
// An unknown parameter, or one of the wrong kind inside a text, is an error at the scene's line.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/content_value.h"

namespace engine {

enum class ShellParameterKind { Text, Colour, Bool, Number, Resource, PageName, Address, ViewButtons };

// The values a scene's `${...}` may name, by name ("title", "colors.background").
struct ShellParameters {
  std::map<std::string, ContentValue> values;
  const ContentValue* Find(const std::string& name) const;
};

// One app.yaml value that fills parameters: its key path in app.yaml, its kind and its default
// (the bundled app's own value).
struct ShellParameterSpec {
  const char* key;  // "title", "colors.background", "needACube.link"
  ShellParameterKind kind;
  const char* defaultValue;  // YAML text of the default
  const char* description;
};
const std::vector<ShellParameterSpec>& ShellParameterSpecs();

// The view buttons the title can offer, in their order on the title.
const std::vector<std::string>& ViewButtonNames();

// Every parameter at its default (what a scene read without an app file gets).
const ShellParameters& DefaultShellParameters();

// Adds the parameters derived from the given ones: `viewButtons.<button>` (bool, offered or not),
// `viewButtons.<button>.x` and `.portraitX` (the button's place in the title's row, centred over
// the offered ones).
void DeriveShellParameters(ShellParameters& parameters);

// Fills the scene's parameters and page entries in place. `resourceRoot` is the content folder's
// resources/, where `page:` entries are read; `display` names the scene file in errors
// ("<display>:<line>:<column>: <what>").
void ExpandSceneTemplate(ContentValue& scene, const ShellParameters& parameters,
                         const std::filesystem::path& resourceRoot, const std::string& display,
                         std::vector<std::string>& errors);

}  // namespace engine
