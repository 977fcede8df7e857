/*
 * Copies a string story variable into the linkedPage of the option on its object.
 */
#include "app/story/option_variable_page_link.h"

void OptionVariablePageLink::Awake() {
  parentOption = GetComponent<Option>();
  savable = Savable(variableName, std::string());
  Option* option = parentOption.get();
  if (!option) {
    engine::Log::Error(engine::ToText(gameObject()) +
                       ": an OptionVariablePageLink node must sit on an Option object; it takes part in nothing");
    return;
  }
  // Must be set before the page loads its neighbours, because LoadOptionAsync reads linkedPage
  // then.
  option->linkedPage = savable->GetString();
  engine::Log::Info("Setting Option link to: " + option->linkedPage);
}
