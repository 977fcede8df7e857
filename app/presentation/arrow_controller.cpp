#include "app/presentation/arrow_controller.h"

#include <string>

namespace {

struct SideArrow {
  const char* name;
  ArrowDirection direction;
};
// Names of the side arrows in the cube display resources.
constexpr SideArrow kSideArrows[] = {{"LeftArrow", ArrowDirection::Left},
                                     {"RightArrow", ArrowDirection::Right},
                                     {"UpArrow", ArrowDirection::Up},
                                     {"DownArrow", ArrowDirection::Down}};

}  // namespace

void ArrowController::Update() {
  // Looked up every frame: each new page brings its own display, whose arrows appear only once
  // its options unlock.
  for (const SideArrow& side : kSideArrows) Duplicate(world()->Find(side.name), side.direction);
}

void ArrowController::Duplicate(engine::GameObject* go, ArrowDirection ad) {
  if (!go || go->GetComponent<Arrow>()) return;
  Arrow* base = go->AddComponent<Arrow>();
  base->Number = 0;
  base->Direction = ad;

  engine::Transform* original = go->transform();
  engine::Transform* parent = original->parent();
  const engine::Ref<engine::GameObject> baseRef(go);
  for (int i = 1; i <= ArrowAmt; ++i) {
    // The copies are made before the base arrow's first frame hides its renderer, so theirs draw.
    engine::GameObject* copy = world()->Instantiate(*go, parent);
    if (!copy) continue;
    copy->SetName(go->name() + std::to_string(i));
    if (Arrow* arrow = copy->GetComponent<Arrow>()) {
      arrow->Number = i;
      arrow->Direction = ad;
      arrow->BaseArrow = baseRef;
      arrow->ArrowPadding = ArrowPadding;
    }
    engine::Transform* t = copy->transform();
    t->SetLocalPosition(original->localPosition());
    t->SetLocalRotation(original->localRotation());
    t->SetLocalScale(original->localScale());
  }
}
