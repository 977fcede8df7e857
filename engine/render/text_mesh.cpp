#include "engine/render/text_mesh.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/render/utf8.h"

namespace engine {
namespace {

float LineWidthInPixels(const Font& font, std::string_view line, int size, FontStyle style) {
  float width = 0;
  for (char32_t ch : DecodeUtf8(line))
    if (font.HasCharacter(ch, style)) width += font.GetCharacterAdvance(ch, size, style);
  return width;
}

// Breaks one paragraph (no line feeds) at spaces so that each piece is at most `wrapWidth` pixels
// wide; a word wider than that stands alone. Pieces are byte ranges of `paragraph`, without the
// spaces at the breaks.
std::vector<std::string_view> WrapAtSpaces(const Font& font, std::string_view paragraph, int size, FontStyle style,
                                           float wrapWidth) {
  std::vector<std::string_view> pieces;
  const float space = font.HasCharacter(U' ', style) ? font.GetCharacterAdvance(U' ', size, style) : 0;
  size_t lineStart = std::string_view::npos, lineEnd = 0;
  float lineWidth = 0, pendingSpaces = 0;
  size_t i = 0;
  while (i <= paragraph.size()) {
    size_t wordEnd = paragraph.find(' ', i);
    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
    if (wordEnd == i) {  // a space: it only counts once a word follows on the same line
      if (lineStart != std::string_view::npos) pendingSpaces += space;
      if (i == paragraph.size()) break;
      ++i;
      continue;
    }
    const std::string_view word = paragraph.substr(i, wordEnd - i);
    const float wordWidth = LineWidthInPixels(font, word, size, style);
    if (lineStart == std::string_view::npos) {
      lineStart = i;
      lineWidth = wordWidth;
    } else if (lineWidth + pendingSpaces + wordWidth > wrapWidth) {
      pieces.push_back(paragraph.substr(lineStart, lineEnd - lineStart));
      lineStart = i;
      lineWidth = wordWidth;
    } else {
      lineWidth += pendingSpaces + wordWidth;
    }
    pendingSpaces = 0;
    lineEnd = wordEnd;
    i = wordEnd;
  }
  // Nothing but spaces (or nothing) still makes one, empty, line.
  pieces.push_back(lineStart == std::string_view::npos ? paragraph.substr(0, 0)
                                                       : paragraph.substr(lineStart, lineEnd - lineStart));
  return pieces;
}

// Offset of the block's left edge from the origin, for a block `width` wide.
float AnchorLeft(TextAnchor anchor, float width) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return -width * 0.5f;
    default:
      return -width;
  }
}

// Offset that moves a block spanning [bottom, top] (relative to its top) to the anchor.
float AnchorShiftY(TextAnchor anchor, float top, float bottom) {
  switch (anchor) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return -top;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return -(top + bottom) * 0.5f;
    default:
      return -bottom;
  }
}

}  // namespace

TextLayout TextMesh::Layout() const {
  TextLayout layout;
  layout.unitsPerPixel = characterSize / kPixelsPerUnit;
  if (!font || text.empty()) return layout;

  const float scale = layout.unitsPerPixel;
  const FontMetrics metrics = font->GetMetrics(fontSize, fontStyle);
  const float advance = metrics.lineHeight * lineSpacing * scale;
  const float ascent = metrics.ascent * scale, descent = metrics.descent * scale;

  // First pass in block space: top of the first line at y = 0, left edge at x = 0.
  float blockWidth = 0;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string_view paragraph =
        std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
    std::vector<std::string_view> pieces{paragraph};
    if (wrapWidth > 0 && LineWidthInPixels(*font, paragraph, fontSize, fontStyle) > wrapWidth)
      pieces = WrapAtSpaces(*font, paragraph, fontSize, fontStyle, wrapWidth);
    for (std::string_view piece : pieces) {
      TextLayout::Line line;
      line.text = std::string(piece);
      line.width = LineWidthInPixels(*font, piece, fontSize, fontStyle) * scale;
      line.baselineStart = {0, -ascent - advance * static_cast<float>(layout.lines.size())};
      blockWidth = std::max(blockWidth, line.width);
      layout.lines.push_back(std::move(line));
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // With a negative line spacing later lines climb above the first; take whatever is outermost.
  float top = 0, bottom = 0;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    float baseline = layout.lines[i].baselineStart.y;
    top = i == 0 ? baseline + ascent : std::max(top, baseline + ascent);
    bottom = i == 0 ? baseline + descent : std::min(bottom, baseline + descent);
  }

  const float left = AnchorLeft(anchor, blockWidth);
  const float shiftY = AnchorShiftY(anchor, top, bottom);
  for (auto& line : layout.lines) {
    float inset = alignment == TextAlignment::Left     ? 0
                  : alignment == TextAlignment::Center ? (blockWidth - line.width) * 0.5f
                                                       : blockWidth - line.width;
    line.baselineStart = {left + inset, line.baselineStart.y + shiftY};
  }
  layout.bounds.SetMinMax({left, bottom + shiftY, 0}, {left + blockWidth, top + shiftY, 0});
  return layout;
}

}  // namespace engine
