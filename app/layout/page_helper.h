#pragma once
// Sits on a story page. Its real work is authoring (switching the page's layers between their
// square and widescreen layouts and saving them), which this build, having no scene editor, does
// not carry. At run time it only hides the page-number label "New Text" that authors see.
#include "engine/core/engine.h"
#include "engine/render/text_mesh.h"

class PageHelper : public engine::Behaviour {
  ENGINE_COMPONENT(PageHelper, engine::Behaviour)

 public:
  static constexpr const char* kPageNumberName = "New Text";

  engine::Ref<engine::TextMesh> pageNumber;
  // Authoring switches (no effect at run time).
  bool widescreen = false;
  bool saveCurrentTransforms = false;

  void Start() override;

  float layoutY() const { return layout_y; }

 private:
  float layout_y = 0;
};
