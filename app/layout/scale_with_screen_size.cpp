#include "app/layout/scale_with_screen_size.h"

#include "engine/platform/screen.h"

void ScaleWithScreenSize::Update() {
  int h = engine::Screen::height();
  // A screen that reports no height has no aspect; keep the last scale rather than an infinite one.
  if (h <= 0) return;
  float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(h);
  transform()->SetLocalScale(engine::Vector3::one() * scaleMultiplier * aspect);
}
