/*
 * Turns UI texts and 3D texts into textured quads in the shared DrawList. Mesh takes its line
 * positions from the text's own layout, while Ui works them out from the rectangle, alignment and
 * line height. Both fill lines_ and hand it to Glyphs, first for the outline if there is one, then
 * for the text itself. Font size governs spacing and pixel size governs bitmap sharpness, so the
 * two can differ without moving a letter.
 */
#include "frontend/render/text_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/text_mesh.h"
#include "engine/render/utf8.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace frontend {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

namespace {

// Glyphs are rasterised at least this big, so that small font sizes drawn large stay sharp.
constexpr int kMinMeshPixelSize = 48;

// `c` with its alpha times `alpha` (the text's own, which may run a little over 1 while it fades
// in), kept within 0..1.
Color Faded(Color c, float alpha) {
  // The text's alpha is limited before multiplying: 0.5 faded by 1.2 stays 0.5 rather than
  // becoming 0.6.
  c.a = std::clamp(c.a * std::clamp(alpha, 0.0f, 1.0f), 0.0f, 1.0f);
  return c;
}

// A length in font pixels that is worth drawing: finite and above 0.
bool Drawn(float pixels) { return std::isfinite(pixels) && pixels > 0; }

}  // namespace

void TextPainter::Glyphs(const Run& run, const std::vector<PlacedLine>& lines, const Matrix4x4& m,
                         float outlinePixels, const Color& color) {
  // Converts bitmap pixels to layout units: font size 24 rasterised at 48 with 0.1 units per pixel
  // gives 0.05.
  const float glyphScale = run.unitsPerPixel * static_cast<float>(run.fontSize) / static_cast<float>(run.pixelSize);
  // The border is given in font pixels; the atlas draws it at its own size.
  const float atlasOutline = outlinePixels * static_cast<float>(run.pixelSize) / static_cast<float>(run.fontSize);
  for (const PlacedLine& line : lines) {
    float pen = line.penX;
    for (char32_t ch : engine::DecodeUtf8(*line.text)) {
      // Control characters and those the font lacks draw nothing and do not move the pen.
      if (ch < 0x20 || ch == 0x7F || !run.font->HasCharacter(ch, run.style)) continue;
      const GlyphImage& g = glyphs_.Glyph(*run.fontRef, run.style, run.pixelSize, ch, atlasOutline);
      // A glyph without an image still advances the pen below.
      if (g.texture) {
        float x0 = pen + g.left * glyphScale, x1 = x0 + g.width * glyphScale;
        float y1 = line.baselineY + g.top * glyphScale, y0 = y1 - g.height * glyphScale;
        Vector3 corners[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0, y1, 0}),
                              m.MultiplyPoint3x4({x1, y1, 0}), m.MultiplyPoint3x4({x1, y0, 0})};
        Vector2 uv[4] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
        list_.Use(g.texture, run.depth);
        list_.Quad(corners, uv, color);
      }
      // Measured at the font size, without the outline, so both passes place their letters alike.
      pen += run.font->GetCharacterAdvance(ch, run.fontSize, run.style) * run.unitsPerPixel;
    }
  }
}

void TextPainter::Mesh(const engine::TextMesh& text, const Matrix4x4& m, const Color& color) {
  if (!text.font || text.text.empty()) return;
  const engine::TextLayout layout = text.Layout();
  const int fontSize = text.fontSize > 0 ? text.fontSize : engine::Font::kDefaultSize;
  const Run run{text.font.get(), &text.font, text.fontStyle, fontSize, std::max(fontSize, kMinMeshPixelSize),
                layout.unitsPerPixel, DepthMode::Test};

  // Added before the glyphs because the list draws in order and this mode writes no depth.
  if (text.backgroundColor.a > 0 && !layout.lines.empty()) {
    const float pad = Drawn(text.backgroundPadding) ? text.backgroundPadding * layout.unitsPerPixel : 0;
    const Vector3 lo = layout.bounds.min(), hi = layout.bounds.max();
    Vector3 corners[4] = {m.MultiplyPoint3x4({lo.x - pad, lo.y - pad, 0}), m.MultiplyPoint3x4({lo.x - pad, hi.y + pad, 0}),
                          m.MultiplyPoint3x4({hi.x + pad, hi.y + pad, 0}), m.MultiplyPoint3x4({hi.x + pad, lo.y - pad, 0})};
    Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    list_.Use(white_, run.depth);
    list_.Quad(corners, uv, Faded(text.backgroundColor, color.a));
  }

  // The entries point at strings inside layout, which must live until both Glyphs calls are done.
  lines_.clear();
  for (const auto& line : layout.lines) lines_.push_back({&line.text, line.baselineStart.x, line.baselineStart.y});
  // The outline goes first so that the letters cover its inner part.
  if (Drawn(text.outlineWidth)) Glyphs(run, lines_, m, text.outlineWidth, Faded(text.outlineColor, color.a));
  Glyphs(run, lines_, m, 0, color);
}

void TextPainter::Ui(const engine::Text& text, const Matrix4x4& m, float pixelScale, DepthMode depth) {
  engine::RectTransform* rt = text.rectTransform();
  if (!rt || !text.font || text.text.empty()) return;
  const Color color = text.drawColor();
  if (color.a <= 0) return;
  const engine::Rect rect = rt->rect();
  const int fontSize = text.fontSize > 0 ? text.fontSize : engine::Font::kDefaultSize;
  // Rasterised at the size shown on screen: 14 at scale 2 gives 28. Beyond 512 the bitmap is
  // stretched instead.
  const int pixelSize = std::clamp(static_cast<int>(std::lround(fontSize * pixelScale)), 1, 512);
  const Run run{text.font.get(), &text.font, text.fontStyle, fontSize, pixelSize, 1.0f, depth};

  std::vector<engine::Text::Line> lines = text.lines();
  const float lineHeight = text.lineHeight();
  const float ascent = text.font->Ascent(fontSize, text.fontStyle);
  const float fontLine = text.font->LineHeight(fontSize, text.fontStyle);
  if (text.verticalOverflow == engine::VerticalWrapMode::Truncate && lineHeight > 0) {
    // Whole lines that fit: height 50 with lines of 20 keeps 2. The 0.01 forgives rounding, and a
    // negative height keeps none.
    size_t fit = static_cast<size_t>(std::max(0.0f, std::floor((rect.height + 0.01f) / lineHeight)));
    if (lines.size() > fit) lines.resize(fit);
  }
  const float block = lineHeight * static_cast<float>(lines.size());
  // Alignment counts row by row in threes, from top left: 5 is row 1, column 2, the middle right.
  const int row = static_cast<int>(text.alignment) / 3, column = static_cast<int>(text.alignment) % 3;
  // For a block of 40 centred in a height of 100, the top lies 70 above the rectangle's bottom.
  const float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.y + (rect.height + block) / 2 : rect.y + block;
  lines_.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    float baseline = top - lineHeight * static_cast<float>(i) - ascent - (lineHeight - fontLine) / 2;
    float pen = column == 0   ? rect.x
                : column == 1 ? rect.x + (rect.width - line.width) / 2
                              : rect.x + rect.width - line.width;
    lines_.push_back({&line.text, pen, baseline});
  }
  if (Drawn(text.outlineWidth)) Glyphs(run, lines_, m, text.outlineWidth, Faded(text.outlineColor, color.a));
  Glyphs(run, lines_, m, 0, color);
}

}  // namespace frontend
