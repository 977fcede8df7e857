/*
 * Scales each step by frame time: speed 20 over 0.05 seconds adds 1.
 */
#include "app/layout/scroller.h"

void Scroller::Update() {
  engine::Vector3 p = transform()->localPosition();
  p.y += speed * engine::Time::deltaTime();
  transform()->SetLocalPosition(p);
}
