/*
 * Drives one object's scale as a multiple of the size it had at Start. Each request stops the
 * running zoom, sets the target factor and either applies the scale at once or starts a routine
 * that steps currSize_ toward the target.
 */
#include "app/input/pointer_control.h"

#include <algorithm>

void PointerControl::Awake() { s_ins = this; }

void PointerControl::Start() {
  // Must be read before SetToZero overwrites the scale, or every later size would be zero.
  defaultSize_ = transform()->localScale();
  SetToZero();
}

void PointerControl::OnDestroy() {
  // A newer pointer may have replaced this one; its registration must survive.
  if (Ins() == this) s_ins = nullptr;
}

void PointerControl::StopZoom() {
  if (zoom_.valid()) StopRoutine(zoom_);
  zoom_ = {};
}

void PointerControl::SetToZero() {
  StopZoom();
  transform()->SetLocalScale(engine::Vector3(0, 0, 0));
  sizeFactor_ = 0;
  currSize_ = 0;
}

void PointerControl::SetToDefault() {
  StopZoom();
  transform()->SetLocalScale(defaultSize_);
  sizeFactor_ = 1;
  currSize_ = 1;
}

void PointerControl::ZoomUp() {
  StopZoom();
  sizeFactor_ = kZoomFactor;
  zoom_ = StartRoutine(SizeToZoom());
}

void PointerControl::ZoomToDefault() {
  StopZoom();
  sizeFactor_ = 1;
  zoom_ = StartRoutine(SizeToDefault());
}

engine::Routine PointerControl::SizeToZoom() {
  while (currSize_ < sizeFactor_) {
    // The clamp lands exactly on the target: from 1 to 1.5 at 2 per second takes about 0.25 s.
    currSize_ = std::min(currSize_ + kZoomRate * world()->fixedDeltaTime(), sizeFactor_);
    transform()->SetLocalScale(defaultSize_ * currSize_);
    co_await engine::WaitForFixedUpdate{};
  }
  co_await engine::NextFrame{};
}

engine::Routine PointerControl::SizeToDefault() {
  while (currSize_ > 1) {
    currSize_ = std::max(currSize_ - kZoomRate * world()->fixedDeltaTime(), 1.0f);
    transform()->SetLocalScale(defaultSize_ * currSize_);
    co_await engine::WaitForFixedUpdate{};
  }
  co_await engine::NextFrame{};
}
