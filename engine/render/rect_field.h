#pragma once
// Content form of a Rect field: [x, y, width, height].
#include "engine/core/registry.h"
#include "engine/math/rect.h"

namespace engine {

template <>
struct FieldTraits<Rect> {
  static std::string Kind() { return "Rect"; }
  static void Read(Rect& f, const ContentValue& v, FieldContext& ctx) {
    float a[4];
    if (detail::ReadFloats(v, a, 4, ctx, "Rect [x, y, width, height]")) f = Rect(a[0], a[1], a[2], a[3]);
  }
  static std::string Dump(const Rect& f) {
    return "[" + ToText(f.x) + ", " + ToText(f.y) + ", " + ToText(f.width) + ", " + ToText(f.height) + "]";
  }
};

}  // namespace engine
