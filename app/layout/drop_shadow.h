#pragma once
// A shadow copy of its parent's 3D text, drawn behind-and-above by sorting (order 32766, in the
// parent's sorting layer). The text is copied once, the first frame the parent's text is not
// empty; later changes of the parent are not followed.
#include "engine/core/engine.h"
#include "engine/render/text_mesh.h"

class DropShadow : public engine::Behaviour {
  ENGINE_COMPONENT(DropShadow, engine::Behaviour)

 public:
  static constexpr int kSortingOrder = 32766;

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::TextMesh> parentText;
  engine::Ref<engine::TextMesh> thisText;
  bool textUpdated = false;
};
