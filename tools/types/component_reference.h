#pragma once
// The reference of the component types content files may name, taken from the registry: each
// type with its base, its fields (inherited ones included), their kinds and the defaults a
// component has when a file does not set them. `cubestory types` prints it; docs/components.md is
// its Markdown form.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "tools/types/type_guide.h"

namespace tools {

struct FieldReference {
  std::string name;
  std::string kind;
  std::string defaultValue;  // as a content file would write it; empty for lists and references
  std::string from;          // the type that declares it
  std::vector<std::string> members;  // enum kinds: the names a file may give
  std::string description;           // one line; empty where the guide has none
  bool runtime = false;              // state the app fills in while it plays, not content's to set
};

struct TypeReference {
  std::string name;
  std::string base;
  TypeGroup group = TypeGroup::Internal;
  std::string description;
  std::vector<FieldReference> fields;  // the fields an author sets first, then run-time state
};

// Every type content can place: the story's types first, the SDK's internals last, by name
// within a group; `enabled` of every behaviour is left out (see the notes).
std::vector<TypeReference> ComponentTypes(const engine::Registry& registry);
std::optional<TypeReference> ComponentTypeNamed(const engine::Registry& registry, const std::string& name);

// Plain text for the terminal (a group's title line comes from GroupHeading), and the Markdown
// of docs/components.md.
std::string GroupHeading(TypeGroup group);
std::string TypeText(const TypeReference& type);
std::string ComponentsMarkdown(const std::vector<TypeReference>& types);

}  // namespace tools
