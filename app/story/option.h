#pragma once
// One choice of a page: its text, the page it leads to, the side it asks for and its priority.
// Sits on a direct child of the page's root and registers with that page at creation; the logic
// nodes on the same object register with it and decide whether it is offered.
#include <map>
#include <string>
#include <vector>

#include "app/story/direction.h"
#include "engine/core/engine.h"

class OptionLogic;

class Option : public engine::Behaviour {
  ENGINE_COMPONENT(Option, engine::Behaviour)

 public:
  // The text in the story's default language; `texts` has it in the others, by language code
  // (cleared when an OptionVariableLinkText gives the text from a story variable).
  std::string text;
  std::map<std::string, std::string> texts;
  std::string linkedPage;
  Direction preferredDirection = Direction::Right;
  int priority = 1;
  std::vector<engine::Ref<OptionLogic>> optionLogic;
  // Set and cleared by the page's choice logic; only an unlocked option can be chosen.
  bool unlocked = false;
  bool forceMusicChange = false;

  void Awake() override;

  // The text shown in a language: its own in that language, else `text`.
  const std::string& TextFor(const std::string& language) const;
  void AddLogic(OptionLogic* newLogic);
  // True when every registered node holds, asked in registration order up to the first that
  // fails; true without nodes.
  bool DoLogic();
};
