#pragma once
// Sets a story variable, or adds to it, each time its page is activated. Sits on the page's root
// object and registers with the page at creation.
#include <cstdint>
#include <optional>
#include <string>

#include "app/story/savable.h"
#include "engine/core/engine.h"

enum class VariableOperation : int32_t { Set = 0, Add = 1 };

class SetVariable : public engine::Behaviour {
  ENGINE_COMPONENT(SetVariable, engine::Behaviour)

 public:
  std::string variableName;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  std::optional<Savable> savable;
  SavableType savableType = SavableType::Int;
  VariableOperation variableOperation = VariableOperation::Set;

  void Awake() override;
  // Applies the operation to the store at once and logs the new value.
  void DoLogic();
};
