#pragma once
// A block of text laid out in the element's rectangle.
//
// Layout (canvas units, which are font pixels at fontSize): lines split at '\n' ("\r\n" counts as
// one break). With horizontalOverflow Wrap and a rectangle wider than 0, a line longer than the
// rectangle breaks after the last space that keeps it within the width (the spaces at the break
// belong to neither line), or, for a word wider than the rectangle, before the first character
// that does not fit (a line always keeps at least one character). A line's width is the sum of its
// characters' advances at fontSize and fontStyle, without trailing spaces; characters the font
// lacks and control characters add nothing. Every line takes lineHeight * lineSpacing of height,
// lineHeight from the font's own metrics (ascent - descent + line gap).
//
//   preferredWidth   the widest line without wrapping
//   preferredHeight  the number of lines wrapped at the rectangle's width, times the line's height
// Empty text, or no font, has no lines and a preferred size of 0.
//
// outlineWidth (canvas units) draws a border of outlineColor around every glyph, under the
// glyphs, with its alpha times the text's drawn alpha; it changes nothing of the layout.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/font.h"
#include "engine/render/text_anchor.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
  ENGINE_COMPONENT(Text, Graphic)

 public:
  static constexpr int kDefaultFontSize = 14;

  Text() { color = Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f); }

  std::string text;  // UTF-8
  std::shared_ptr<Font> font;
  int fontSize = kDefaultFontSize;  // 0 or less: the font's default size
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float outlineWidth = 0;
  Color outlineColor = Color(0, 0, 0, 1);

  struct Line {
    std::string text;  // UTF-8, without the break
    float width = 0;
  };
  // The lines wrapped at `wrapWidth` (no wrapping when it is 0 or less).
  std::vector<Line> LayoutLines(float wrapWidth) const;
  // The lines as the rectangle shows them.
  std::vector<Line> lines() const;

  // The height each line takes.
  float lineHeight() const;
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  float WrapWidth() const;
  // The lines at the rect's width, laid out again only when what they depend on changed:
  // preferredHeight is asked every frame by panels that follow their text.
  const std::vector<Line>& CachedLines() const;
  struct LayoutCache {
    bool valid = false;
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    float wrapWidth = 0;
    std::vector<Line> lines;
  };
  mutable LayoutCache cache_;
};

}  // namespace engine
