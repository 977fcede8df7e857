#pragma once
// A side arrow of the 2D cube display and its trail of copies toward the screen edge. The base
// arrow (Number 0) is the display's own side arrow, kept invisible; copies 1 to ArrowAmt sit at
// 8 %, 16 %, ... of the way from it toward the screen edge of their side (40 % for the fifth),
// each more opaque than the one before, and all fade with the display's opening.
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

// Clockwise, unlike the option sides.
enum class ArrowDirection : int32_t { Up = 0, Right = 1, Down = 2, Left = 3 };

class Arrow : public engine::Behaviour {
  ENGINE_COMPONENT(Arrow, engine::Behaviour)

 public:
  // 0 for the base arrow, 1 to ArrowController::ArrowAmt for the copies.
  int Number = 0;
  ArrowDirection Direction = ArrowDirection::Up;
  // The base arrow a copy follows.
  engine::Ref<engine::GameObject> BaseArrow;
  // Distance in pixels kept from the screen edge.
  float ArrowPadding = 0;
  // How far the active cube display is open, normally 0 to 1 (more while it opens locked); the
  // display writes it every frame.
  static float OpenAmount;

 private:
  engine::Ref<engine::Camera> _cam;
  // Number / ArrowAmt: the copy's place along the trail and its opacity.
  float _arrowRatio = 0;
  engine::Ref<engine::SpriteRenderer> _sr;

 public:
  void Start() override;
  void Update() override { UpdatePosition(); }
  // Copies only: colour and place from the base arrow's position on screen.
  void UpdatePosition();
};
