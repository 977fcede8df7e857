#include "app/story/option_variable_link_text.h"

void OptionVariableLinkText::Awake() {
  parentOption = GetComponent<Option>();
  savable = Savable(variableName, std::string());
  Option* option = parentOption.get();
  if (!option) {
    engine::Log::Error(engine::ToText(gameObject()) +
                       ": an OptionVariableLinkText node must sit on an Option object; it takes part in nothing");
    return;
  }
  option->text = savable->GetString();
  // The variable's text is the option's in every language: a translation written for the
  // option's own text would name another choice.
  option->texts.clear();
  engine::Log::Info("Setting Option text to: " + option->text);
}
