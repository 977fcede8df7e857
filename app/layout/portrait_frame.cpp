#include "app/layout/portrait_frame.h"

#include <cmath>

#include "app/story/page.h"
#include "engine/core/transform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

float PortraitFrameScale(const engine::Transform& part) {
  // The page above the part; without one, the top of its tree stands for it.
  const engine::Transform* page = &part;
  while (page->parent() && !page->gameObject()->GetComponent<Page>()) page = page->parent();
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return 1;
  // The screen's width where the page is shown, in world units, then in the page's own. That is
  // the depth of what holds the page: a preloaded page waits far out of sight under the active one
  // until it takes its place, and its layers are laid out before it does.
  const engine::Transform* holder = page->parent() ? page->parent() : page;
  const float depth = camera->WorldToScreenPoint(holder->position()).z;
  const float w = static_cast<float>(engine::Screen::width());
  const float across = (camera->ScreenToWorldPoint({w, 0, depth}) - camera->ScreenToWorldPoint({0, 0, depth})).magnitude();
  const float pageScale = page->lossyScale().x;
  const float scale = across / (kSquareFrameWidth * pageScale);
  return depth > 0 && std::isfinite(scale) && scale > 0 ? scale : 1;
}
