#pragma once
// Turns the scene's texts (3D TextMesh and UI Text) into glyph quads on a draw list. Each text is
// drawn in up to three layers, bottom first, so that it stays legible over any picture behind it:
// its backing plate (TextMesh backgroundColor), its outline (the glyphs grown by outlineWidth, in
// outlineColor) and its glyphs. The plate and the outline take their alpha times the text's drawn
// alpha, so they fade in and out with it.
#include "frontend/gl/gl_api.h"

#include <string>
#include <vector>

#include "frontend/gl/glyph_atlas.h"
#include "frontend/render/draw_list.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"

namespace engine {
class TextMesh;
class Text;
}  // namespace engine

namespace frontend {

class TextPainter {
 public:
  // `white` is a 1 x 1 white texture, for the plate.
  TextPainter(GlyphAtlas& glyphs, DrawList& list, GLuint white) : glyphs_(glyphs), list_(list), white_(white) {}

  // A TextMesh in its object's space `toWorld`, drawn in `color` (its colour times its material's).
  void Mesh(const engine::TextMesh& text, const engine::Matrix4x4& toWorld, const engine::Color& color);
  // A UI Text in its element's space; `pixelScale` is screen pixels per canvas unit.
  void Ui(const engine::Text& text, const engine::Matrix4x4& toWorld, float pixelScale, DepthMode depth);

 private:
  // A line placed in the text's local space: where its baseline starts, in local units.
  struct PlacedLine {
    const std::string* text;
    float penX, baselineY;
  };
  // Everything the glyph loop needs of one text.
  struct Run {
    const engine::Font* font;
    const std::shared_ptr<engine::Font>* fontRef;
    engine::FontStyle style;
    int fontSize;        // the size advances are measured at
    int pixelSize;       // the size glyphs are rasterised at
    float unitsPerPixel; // local units per font pixel at fontSize
    DepthMode depth;
  };
  void Glyphs(const Run& run, const std::vector<PlacedLine>& lines, const engine::Matrix4x4& toWorld,
              float outlinePixels, const engine::Color& color);

  GlyphAtlas& glyphs_;
  DrawList& list_;
  GLuint white_;
  std::vector<PlacedLine> lines_;  // reused from text to text
};

}  // namespace frontend
