#pragma once
// Text drawn in the scene (a MeshRenderer on the same object draws it with its material).
//
// Size rule. Glyph metrics come from the font in pixels at `fontSize` (0 or less: the font's
// default size). One world unit is kPixelsPerUnit (10) pixels at characterSize 1, so a length of
// L pixels is L * characterSize / 10 local units; fontSize sets the glyph resolution and the
// size together, characterSize scales the result.
//
// Layout. Lines split at '\n'. A line's width is the sum of its characters' advances in the font
// at fontSize and fontStyle; characters the font lacks are not drawn and add nothing, control
// characters add nothing. Baselines are lineHeight * lineSpacing apart, the first one an ascent
// below the block's top; the block runs from the top of the first line to the descent of the last
// and is as wide as its widest line. `anchor` puts that block's corner, edge middle or centre at
// the local origin; `alignment` places each line within the block. Empty text, or no font, lays
// out as a zero box at the origin. z is flat (0).
//
// Wrapping. With wrapWidth above 0 (font pixels, like the glyph metrics) a line wider than that
// breaks after the last space that keeps it within the width (the spaces at the break belong to
// neither line); a word wider than the width stands alone on its line, unbroken. The line feeds
// in the text still break as well.
//
// Legibility over busy pictures. outlineWidth (font pixels) draws a border of outlineColor around
// every glyph, under the glyphs; backgroundColor (when its alpha is above 0) fills the block's
// bounds, grown by backgroundPadding font pixels on every side, under both. Both take their alpha
// times the text's own drawn alpha, so they fade with it. Neither changes the layout or the bounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/color_target.h"
#include "engine/assets/font.h"
#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/text_anchor.h"

namespace engine {

struct TextLayout {
  struct Line {
    std::string text;       // UTF-8, without the line feed
    float width = 0;        // local units
    Vector2 baselineStart;  // local position where the line's baseline begins
  };
  std::vector<Line> lines;
  Bounds bounds;            // the block, local units
  float unitsPerPixel = 0;  // local units per font pixel
};

class TextMesh : public Component, public ColorTarget {
  ENGINE_COMPONENT(TextMesh, Component)

 public:
  static constexpr float kPixelsPerUnit = 10.0f;

  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 0;
  FontStyle fontStyle = FontStyle::Normal;
  float characterSize = 1.0f;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::white();
  float wrapWidth = 0;
  float outlineWidth = 0;
  Color outlineColor = Color(0, 0, 0, 1);
  Color backgroundColor = Color(0, 0, 0, 0);
  float backgroundPadding = 0;
  // Animation tracks on "color" and "alpha" reach the colour through this.
  Color GetColor() const override { return color; }
  void SetColor(const Color& c) override { color = c; }

  TextLayout Layout() const;
  Bounds localBounds() const { return Layout().bounds; }
};

}  // namespace engine
