#include "app/layout/page_helper.h"

void PageHelper::Start() {
  layout_y = transform()->localPosition().y;
  engine::Transform* label = transform()->Find(kPageNumberName);
  // A page without the label is fine: the label only exists for authors.
  if (!label) return;
  pageNumber = label->GetComponent<engine::TextMesh>();
  label->gameObject()->SetActive(false);
}
