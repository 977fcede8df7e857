#pragma once
// The part of an image's rectangle a filled image shows, as a polygon in the rectangle's
// normalised space ((0, 0) bottom left, (1, 1) top right). Horizontal and vertical fills cut a
// strip from the origin side; the radial fills sweep from the origin direction (clockwise unless
// asked otherwise) about the centre (360), the middle of an edge (180) or a corner (90), and the
// swept angle is fillAmount of the whole, measured in that normalised square. The polygon is
// star-shaped from its first point, so a fan from it covers it.
#include <vector>

#include "engine/math/vector2.h"
#include "engine/ui/image.h"

namespace frontend {

std::vector<engine::Vector2> FilledImagePolygon(engine::FillMethod method, int origin, bool clockwise, float amount);

// The sub-rectangle (normalised) a preserve-aspect image draws into: the largest one of the
// sprite's aspect, centred.
engine::Rect PreservedAspectRect(float rectWidth, float rectHeight, float spriteWidth, float spriteHeight);

}  // namespace frontend
