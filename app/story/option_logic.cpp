/*
 * Gives a logic node its story variable and registers it with the option on its object, which
 * later calls the node's DoLogic.
 */
#include "app/story/option_logic.h"

Savable MakeStoryVariable(const std::string& variableName, SavableType savableType) {
  switch (savableType) {
    case SavableType::String: return Savable(variableName, std::string());
    case SavableType::Float: return Savable(variableName, 0.0f);
    // Leaves the switch for the integer return below, which also takes any value outside the enum.
    case SavableType::Int: break;
  }
  return Savable(variableName, 0);
}

void OptionLogic::Awake() {
  savable = MakeStoryVariable(variableName, savableType);
  parentOption = GetComponent<Option>();
  if (Option* option = parentOption.get()) {
    option->AddLogic(this);
    return;
  }
  engine::Log::Error(engine::ToText(gameObject()) +
                     ": You can not put an OptionIf logic node on anything except an Option Object");
}
