#include "app/layout/aspect_ratio_setter.h"

#include "engine/platform/screen.h"

void AspectRatioSetter::Update() {
  int h = engine::Screen::height();
  // A screen that reports no height has no aspect; keep the last scale rather than an infinite one.
  if (h <= 0) return;
  transform()->SetLocalScale({static_cast<float>(engine::Screen::width()) / static_cast<float>(h), 1, 1});
}
