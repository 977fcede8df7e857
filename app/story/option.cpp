#include "app/story/option.h"

#include "app/story/option_logic.h"
#include "app/story/page.h"

void Option::Awake() {
  engine::Transform* parent = transform()->parent();
  Page* page = parent ? parent->gameObject()->GetComponent<Page>() : nullptr;
  if (!page) {
    // Content fault: without a page the option would never be offered; say where it is.
    engine::Log::Error(engine::ToText(gameObject()) +
                       ": an Option must sit on a direct child of a Page object; this one takes part in nothing");
    return;
  }
  page->AddOption(this);
}

const std::string& Option::TextFor(const std::string& language) const {
  auto it = texts.find(language);
  return it != texts.end() && !it->second.empty() ? it->second : text;
}

void Option::AddLogic(OptionLogic* newLogic) { optionLogic.emplace_back(newLogic); }

bool Option::DoLogic() {
  for (const auto& logic : optionLogic) {
    // A node destroyed since it registered no longer has a say.
    if (OptionLogic* node = logic.get(); node && !node->DoLogic()) return false;
  }
  return true;
}
