/*
 * Works out which part of an image's unit square to show, and where a preserve-aspect sprite sits
 * in its rectangle. Straight fills return a four-point strip. Radial fills turn the method and
 * origin into a pivot, a start angle and a signed sweep, then walk the square's border between the
 * two rays, adding the corners passed on the way.
 */
#include "frontend/render/image_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace frontend {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Where a ray from `c` in direction `degrees` leaves the unit square.
engine::Vector2 Exit(engine::Vector2 c, float degrees) {
  float dx = std::cos(degrees * kDegrees), dy = std::sin(degrees * kDegrees);
  const float inf = std::numeric_limits<float>::infinity();
  // The smaller distance is the side hit first. An axis the ray barely moves along counts as
  // infinitely far, which avoids dividing by almost zero: from (0, 0) at 90 degrees tx is
  // infinite, ty is 1 and the exit is (0, 1).
  float tx = dx > 1e-6f ? (1 - c.x) / dx : dx < -1e-6f ? -c.x / dx : inf;
  float ty = dy > 1e-6f ? (1 - c.y) / dy : dy < -1e-6f ? -c.y / dy : inf;
  float t = std::min(tx, ty);
  return {std::clamp(c.x + dx * t, 0.0f, 1.0f), std::clamp(c.y + dy * t, 0.0f, 1.0f)};
}

}  // namespace

std::vector<engine::Vector2> FilledImagePolygon(engine::FillMethod method, int origin, bool clockwise, float amount) {
  using engine::FillMethod;
  using engine::Vector2;
  amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
  origin = std::clamp(origin, 0, 3);
  if (amount <= 0) return {};
  if (method == FillMethod::Horizontal) {
    // Origin 1 fills from the right: amount 0.25 gives the strip from 0.75 to 1.
    float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
    return {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
  }
  if (method == FillMethod::Vertical) {
    float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
    return {{0, a}, {0, b}, {1, b}, {1, a}};
  }
  Vector2 centre;
  float total = 360, clockwiseStart = 0;
  switch (method) {
    case FillMethod::Radial90: {
      static constexpr Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      centre = kCorners[origin];
      total = 90;
      clockwiseStart = 90.0f - 90.0f * origin;
      break;
    }
    case FillMethod::Radial180: {
      static constexpr Vector2 kEdges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      centre = kEdges[origin];
      total = 180;
      clockwiseStart = 180.0f - 90.0f * origin;
      break;
    }
    default:
      centre = {0.5f, 0.5f};
      clockwiseStart = -90.0f + 90.0f * origin;
      break;
  }
  // Counter-clockwise sweeps cover the same region from its other end.
  float start = clockwise ? clockwiseStart : clockwiseStart - (total == 360 ? 0 : total);
  float sign = clockwise ? -1.0f : 1.0f;
  float sweep = total * amount;
  std::vector<Vector2> polygon{centre, Exit(centre, start)};
  struct Corner {
    float along;
    Vector2 at;
  };
  std::vector<Corner> corners;
  for (Vector2 k : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}}) {
    Vector2 d{k.x - centre.x, k.y - centre.y};
    if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
    float angle = std::atan2(d.y, d.x) / kDegrees;
    // Degrees from the start ray in the sweep's direction; adding 720 keeps fmod's input positive.
    // A clockwise 360 fill from the bottom (start -90) meets corner (0, 0), at -135, after 45
    // degrees.
    float along = std::fmod((angle - start) * sign + 720.0f, 360.0f);
    // Corners at either end are left out, as Exit already yields those points.
    if (along > 1e-4f && along < sweep - 1e-4f) corners.push_back({along, k});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
  for (const Corner& k : corners) polygon.push_back(k.at);
  polygon.push_back(Exit(centre, start + sign * sweep));
  return polygon;
}

engine::Rect PreservedAspectRect(float rectWidth, float rectHeight, float spriteWidth, float spriteHeight) {
  if (rectWidth <= 0 || rectHeight <= 0 || spriteWidth <= 0 || spriteHeight <= 0) return {0, 0, 1, 1};
  float rectAspect = rectWidth / rectHeight, spriteAspect = spriteWidth / spriteHeight;
  if (spriteAspect > rectAspect) {
    // A 4:1 sprite in a 2:1 rectangle gets height 0.5, starting at 0.25.
    float h = rectAspect / spriteAspect;
    return {0, (1 - h) / 2, 1, h};
  }
  float w = spriteAspect / rectAspect;
  return {(1 - w) / 2, 0, w, 1};
}

}  // namespace frontend
