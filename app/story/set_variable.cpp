#include "app/story/set_variable.h"

#include "app/story/option_logic.h"
#include "app/story/page.h"

void SetVariable::Awake() {
  savable = MakeStoryVariable(variableName, savableType);
  if (Page* page = GetComponent<Page>()) {
    page->AddVariable(this);
    return;
  }
  engine::Log::Error(engine::ToText(gameObject()) +
                     ": You can not put a SetVariable node on anything except a Page Object");
}

void SetVariable::DoLogic() {
  if (!savable) return;  // never created: the node's creation call has not run
  const bool add = variableOperation == VariableOperation::Add;
  std::string newValue;
  // Add re-reads the current value first: another Savable of the same key may have changed it.
  switch (savableType) {
    case SavableType::String:
      savable->SetString(add ? savable->GetString() + stringValue : stringValue);
      newValue = savable->GetString();
      break;
    case SavableType::Float:
      savable->SetFloat(add ? savable->GetFloat() + floatValue : floatValue);
      newValue = engine::ToText(savable->GetFloat());
      break;
    case SavableType::Int:
      savable->SetInt(add ? savable->GetInt() + intValue : intValue);
      newValue = engine::ToText(savable->GetInt());
      break;
  }
  engine::Log::Info("Variable " + savable->GetKey() + " set to " + newValue + ".");
}
