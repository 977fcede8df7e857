/*
 * Turns a UTF-8 string into measured lines and derives the preferred size from them. The text is
 * decoded to code points, split at line feeds, wrapped paragraph by paragraph and encoded again
 * line by line. Queries at the rectangle's width go through a cache that const methods update
 * without a lock, so one Text must not be asked from two threads at once.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/utf8.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// The length follows from the code point's size: U+20AC is below 0x10000 and gives the three bytes
// E2 82 AC. Code points are not checked, so they must be valid already.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Only these two offer a break; a no-break space counts as part of the word.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Greedy wrapping of one paragraph (no line feeds in it).
class LineBreaker {
 public:
  // Keeps references to the font and the output list, so both must outlive the breaker.
  LineBreaker(const Font& font, int size, FontStyle style, float wrapWidth, std::vector<Text::Line>& out)
      : font_(font), size_(size), style_(style), wrapWidth_(wrapWidth), out_(out) {}

  // With advances of 10 and a wrap width of 40, "ab cd" reaches 40 at 'c' and still fits; 'd'
  // would make 50, so "ab" goes out with width 20 and the line restarts at 'c'.
  void Paragraph(std::u32string_view p) {
    size_t lineStart = 0;
    float width = 0;             // advances of p[lineStart, i)
    float contentWidth = 0;      // the same without trailing spaces
    size_t breakAt = 0;          // where the next line would start after a space run; 0 = none
    float widthBeforeBreak = 0;  // content width of the line up to that space run
    for (size_t i = 0; i < p.size(); ++i) {
      const char32_t c = p[i];
      const float advance = Advance(c);
      if (IsSpace(c)) {
        // Only the first space of a run records the width, so the run itself is never counted.
        if (i > lineStart && !IsSpace(p[i - 1])) widthBeforeBreak = contentWidth;
        width += advance;
        breakAt = i + 1;
        continue;  // spaces never push a line over the edge
      }
      // A loop, because the rest carried over may still be too wide: at width 40, with advances 5,
      // 5, 20 and 30, "a bc" breaks after 'a' and again before 'c'. The test i > lineStart keeps
      // one character per line and ends the loop.
      while (wrapWidth_ > 0 && i > lineStart && width + advance > wrapWidth_) {
        // The width is still 0 after leading spaces alone; breaking there would emit an empty
        // line.
        if (breakAt > lineStart && widthBeforeBreak > 0) {
          Emit(p.substr(lineStart, breakAt - lineStart), widthBeforeBreak);
          lineStart = breakAt;
        } else {
          Emit(p.substr(lineStart, i - lineStart), contentWidth);
          lineStart = i;
        }
        breakAt = 0;
        widthBeforeBreak = 0;
        // What is carried over holds no spaces, since breakAt lies past the last one, so both
        // widths are equal.
        width = contentWidth = Measure(p.substr(lineStart, i - lineStart));
      }
      width += advance;
      contentWidth = width;
    }
    // Runs for an empty paragraph too, which gives blank lines their place in the height.
    Emit(p.substr(lineStart), contentWidth);
  }

 private:
  float Advance(char32_t c) const {
    return font_.HasCharacter(c, style_) ? font_.GetCharacterAdvance(c, size_, style_) : 0.0f;
  }
  float Measure(std::u32string_view s) const {
    float w = 0;
    for (char32_t c : s) w += Advance(c);
    return w;
  }
  // The width must already exclude trailing spaces; trimming does not correct it.
  void Emit(std::u32string_view s, float width) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    out_.push_back({EncodeUtf8(s), width});
  }

  const Font& font_;
  int size_;
  FontStyle style_;
  float wrapWidth_;
  std::vector<Text::Line>& out_;
};

}  // namespace

std::vector<Text::Line> Text::LayoutLines(float wrapWidth) const {
  std::vector<Line> out;
  if (!font || text.empty()) return out;
  if (!std::isfinite(wrapWidth)) wrapWidth = 0;
  std::u32string all = DecodeUtf8(text);
  LineBreaker breaker(*font, fontSize, fontStyle, wrapWidth, out);
  size_t start = 0;
  // "a\r\n\nb" gives "a", an empty line and "b"; a text ending in a line feed gets a last empty
  // line.
  while (true) {
    size_t feed = all.find(U'\n', start);
    std::u32string_view paragraph(all.data() + start,
                                  (feed == std::u32string::npos ? all.size() : feed) - start);
    if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
    breaker.Paragraph(paragraph);
    if (feed == std::u32string::npos) break;
    start = feed + 1;
  }
  return out;
}

float Text::WrapWidth() const {
  // 0 means no wrapping, so a missing or zero-width rectangle leaves lines whole.
  if (horizontalOverflow != HorizontalWrapMode::Wrap) return 0;
  const RectTransform* rect = rectTransform();
  return rect ? rect->rect().width : 0.0f;
}

std::vector<Text::Line> Text::lines() const { return CachedLines(); }

// The reference holds only until the next relayout replaces the lines; lines() returns a copy.
const std::vector<Text::Line>& Text::CachedLines() const {
  const float width = WrapWidth();
  LayoutCache& c = cache_;
  if (!c.valid || c.text != text || c.font != font.get() || c.fontSize != fontSize || c.fontStyle != fontStyle ||
      c.wrapWidth != width) {
    c.lines = LayoutLines(width);
    c.text = text;
    c.font = font.get();
    c.fontSize = fontSize;
    c.fontStyle = fontStyle;
    c.wrapWidth = width;
    c.valid = true;
  }
  return c.lines;
}

float Text::lineHeight() const {
  if (!font) return 0;
  float spacing = std::isfinite(lineSpacing) ? lineSpacing : 1.0f;
  return font->LineHeight(fontSize, fontStyle) * spacing;
}

// Lays out anew on each call and leaves the cache alone, which holds the lines for the rectangle's
// width.
float Text::preferredWidth() const {
  float widest = 0;
  for (const Line& line : LayoutLines(0)) widest = std::max(widest, line.width);
  return widest;
}

// Three lines in a font of line height 20 with lineSpacing 1.5 give 3 * 30 = 90.
float Text::preferredHeight() const { return static_cast<float>(CachedLines().size()) * lineHeight(); }

}  // namespace engine
