#pragma once
// 2D rectangle from a corner (x, y) and a size. With y up (screen and UI space), (x, y) is the
// bottom-left corner. A negative width or height is kept as given (layout code may produce one);
// min/max then swap roles, see Contains.
#include <algorithm>

#include "engine/math/vector2.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size) : Rect(position.x, position.y, size.x, size.y) {}
  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Min edges inside, max edges outside, so rects that tile an area share no points. A rect with
  // a negative size contains nothing unless allowInverse, which treats it as its normalised form.
  constexpr bool Contains(const Vector2& p, bool allowInverse = false) const {
    float x0 = xMin(), x1 = xMax(), y0 = yMin(), y1 = yMax();
    if (allowInverse) {
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
    }
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  // Interiors overlap (touching edges do not count).
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  constexpr bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace engine
