#pragma once
// Where a renderer lands on the screen, and the shift that brings such a box into a room: what the
// cube display uses to keep an option text from leaving the screen.
#include "engine/math/vector2.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

// Pixels, origin bottom left.
struct ScreenBox {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float width() const { return maxX - minX; }
  float height() const { return maxY - minY; }
  void Include(const ScreenBox& other);
};

// The screen box around the corners of the renderer's local bounds as `camera` sees them. False
// when a corner lies at or behind the camera (no box on the screen means anything there).
bool ScreenBoxOf(const engine::Renderer& renderer, const engine::Camera& camera, ScreenBox* out);

// Which edge a box wider (or taller) than its room keeps: its low edge, its middle or its high one.
enum class Keep { Low, Middle, High };

// The shift that moves `box` into `room` on each axis; zero where it already lies inside. A box
// larger than the room on an axis is placed by `keepX` / `keepY`.
engine::Vector2 ShiftInto(const ScreenBox& box, const ScreenBox& room, Keep keepX, Keep keepY);
