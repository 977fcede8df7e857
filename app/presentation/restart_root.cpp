#include "app/presentation/restart_root.h"

#include "app/presentation/extra_buttons.h"
#include "engine/content/resource_store.h"

void RestartRoot::Restart() {
  ExtraButtons* buttons = extraButtons.get();
  if (!buttons) {
    engine::Log::Warning(engine::ToText(gameObject()) + ": no ExtraButtons to restart the story with");
    return;
  }
  engine::ResourceStore* store = engine::ResourceStore::Current();
  std::string error;
  engine::GameObject* page = store ? store->LoadTemplate(startPage, &error) : nullptr;
  if (!page) {
    engine::Log::Warning(engine::ToText(gameObject()) + ": no start page \"" + startPage +
                         "\" to restart the story from" + (error.empty() ? "" : ": " + error));
    return;
  }
  buttons->resetClick(page);
}

void RestartRoot::LateUpdate() {
  engine::Transform* self = transform();
  engine::Transform* holder = self->parent();
  if (!holder) return;
  // Late in the frame: a page restarted in this frame's input or updates has not had its first
  // frame yet, in which it places itself under its parent.
  while (self->childCount() > 0) self->GetChild(0)->SetParent(holder, true);
}
