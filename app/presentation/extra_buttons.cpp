/*
 * Destroys the pages of the running story, then places a copy of the given page under mmtsr. The
 * clearing comes first and does not depend on startPage, so a null one still removes the old pages
 * before the warning.
 */
#include "app/presentation/extra_buttons.h"

#include "app/story/page.h"

void ExtraButtons::resetClick(engine::GameObject* startPage) {
  if (Page* active = Page::_instance.get()) {
    // The neighbours are reached through the active page, so they go before it; an empty side is
    // skipped.
    for (const engine::Ref<Page>* neighbour : {&active->upPage, &active->downPage, &active->leftPage, &active->rightPage})
      if (Page* page = neighbour->get()) world()->DestroyImmediate(page->gameObject());
    world()->DestroyImmediate(active->gameObject());
  }
  if (!startPage) {
    engine::Log::Warning("ExtraButtons: no start page to restart the story from");
    return;
  }
  engine::GameObject* parent = mmtsr.get();
  engine::GameObject* copy = world()->Instantiate(*startPage, parent ? parent->transform() : nullptr);
  if (!copy) return;
  // Set after parenting, because local values count relative to mmtsr: under a parent scaled by
  // 10, 0.1 comes out as 1.
  copy->transform()->SetLocalScale(engine::Vector3(kPageScale, kPageScale, kPageScale));
  copy->transform()->SetLocalRotation(engine::Quaternion::identity());
  copy->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
  engine::Log::Info(copy->name() + " is " + engine::ToText(copy->activeInHierarchy()) +
                    engine::ToText(copy->activeSelf()));
}
