/*
 * Start looks up both texts and sets the sorting; Update then waits for the parent's text and
 * copies it once.
 */
#include "app/layout/drop_shadow.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

void DropShadow::Start() {
  engine::Transform* parent = transform()->parent();
  // Without a parent the reference stays empty, and Update returns early every frame.
  parentText = parent ? parent->GetComponent<engine::TextMesh>() : nullptr;
  thisText = GetComponent<engine::TextMesh>();
  if (auto* own = GetComponent<engine::MeshRenderer>()) {
    own->sortingOrder = kSortingOrder;
    if (auto* parentRenderer = parent ? parent->GetComponent<engine::Renderer>() : nullptr)
      own->sortingLayerName = parentRenderer->sortingLayerName;
  }
}

void DropShadow::Update() {
  if (textUpdated || !parentText || !thisText) return;
  if (parentText->text.empty()) return;
  thisText->text = parentText->text;
  // Set only after a real copy, so an empty parent text is tried again next frame.
  textUpdated = true;
}
