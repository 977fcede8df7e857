#pragma once
// The base of the nodes that decide whether their option is offered. A node sits on the same
// object as its option and registers with it at creation.
#include <optional>
#include <string>

#include "app/story/option.h"
#include "app/story/savable.h"
#include "engine/core/engine.h"

class OptionLogic : public engine::Behaviour {
  ENGINE_ABSTRACT_COMPONENT(OptionLogic, engine::Behaviour)

 public:
  std::string variableName;
  engine::Ref<Option> parentOption;
  std::optional<Savable> savable;
  SavableType savableType = SavableType::Int;

  void Awake() override;
  virtual bool DoLogic() = 0;
};

// The story variable a node of this type names, made with the type's neutral default.
Savable MakeStoryVariable(const std::string& variableName, SavableType savableType);
