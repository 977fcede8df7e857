#pragma once
// Takes its option's linked page from a string story variable, once, while the page is being
// made. The link is a resource name under "Pages/"; the resource store refuses names that would
// leave the resource folder, so a stored value cannot reach other files.
#include <optional>
#include <string>

#include "app/story/option.h"
#include "app/story/savable.h"
#include "engine/core/engine.h"

class OptionVariablePageLink : public engine::Behaviour {
  ENGINE_COMPONENT(OptionVariablePageLink, engine::Behaviour)

 public:
  std::string variableName;
  engine::Ref<Option> parentOption;
  std::optional<Savable> savable;

  void Awake() override;
};
