#pragma once
// Takes its option's text from a string story variable, once, while the page is being made.
#include <optional>
#include <string>

#include "app/story/option.h"
#include "app/story/savable.h"
#include "engine/core/engine.h"

class OptionVariableLinkText : public engine::Behaviour {
  ENGINE_COMPONENT(OptionVariableLinkText, engine::Behaviour)

 public:
  std::string variableName;
  engine::Ref<Option> parentOption;
  std::optional<Savable> savable;

  void Awake() override;
};
