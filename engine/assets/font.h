#pragma once
// TrueType fonts for text layout: per-character advances and line metrics at a pixel size, from
// the font's own tables (stb_truetype). Sizes are em sizes: at fontSize 16 the em square is 16 px.
//
// A Font holds up to one face per style. A style without its own face borrows another:
//   Bold          -> Normal, widened
//   Italic        -> Normal (slanting does not change advances)
//   BoldAndItalic -> Bold, else Italic widened, else Normal widened
// and if even Normal is missing, any face there is (widened when bold was asked for). "Widened"
// is synthetic emboldening: every non-zero advance grows by fontSize / 24 pixels, the stroke a
// synthetic bold adds.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// In pixels at one size. descent is negative (below the baseline);
// lineHeight = ascent - descent + lineGap, the distance between baselines.
struct FontMetrics {
  float ascent = 0;
  float descent = 0;
  float lineGap = 0;
  float lineHeight = 0;
};

class Font : public Asset {
 public:
  // A fontSize of 0 or less means this size, as text components with no size set expect.
  static constexpr int kDefaultSize = 16;
  // Synthetic bold widening, as a fraction of the font size.
  static constexpr float kSyntheticBoldWidening = 1.0f / 24.0f;

  Font();
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Checks and takes a TrueType (.ttf, or the first font of a .ttc) face for the style, replacing
  // any face it had. Returns "" on success, else what is wrong with the bytes (the font is then
  // unchanged). Fonts with PostScript (CFF) outlines are refused.
  std::string AddFace(FontStyle style, std::vector<uint8_t> bytes);
  // Whether the style has a face of its own (not borrowed).
  bool HasFace(FontStyle style) const;

  // Horizontal advance in pixels. A character the face lacks advances by the face's missing-glyph
  // (.notdef) width, or half the font size when that glyph has no width. Control characters
  // (U+0000..U+001F, U+007F) advance 0: layout handles line breaks and they are never drawn. A font
  // with no face at all gives half the font size.
  float GetCharacterAdvance(char32_t ch, int fontSize, FontStyle style = FontStyle::Normal) const;
  // Whether the face used for the style maps the character to a glyph.
  bool HasCharacter(char32_t ch, FontStyle style = FontStyle::Normal) const;

  FontMetrics GetMetrics(int fontSize, FontStyle style = FontStyle::Normal) const;
  float LineHeight(int fontSize, FontStyle style = FontStyle::Normal) const {
    return GetMetrics(fontSize, style).lineHeight;
  }
  float Ascent(int fontSize, FontStyle style = FontStyle::Normal) const {
    return GetMetrics(fontSize, style).ascent;
  }
  float Descent(int fontSize, FontStyle style = FontStyle::Normal) const {
    return GetMetrics(fontSize, style).descent;
  }

  // The checked TrueType bytes of the face the style uses (borrowed as above), empty when the font
  // has no face; *widened tells whether layout widens that face. A front end rasterises glyphs
  // from these with a rasteriser of its own.
  std::span<const uint8_t> FaceBytes(FontStyle style, bool* widened = nullptr) const;

  std::string_view TypeName() const override { return "Font"; }

  struct Face;  // one checked TrueType face; defined where it is read

 private:
  struct Choice {
    const Face* face = nullptr;
    bool widen = false;
  };
  Choice Choose(FontStyle style) const;

  std::array<std::unique_ptr<Face>, 4> faces_;
};

// A font whose Normal face is the given bytes. Errors say what is wrong; the caller adds the
// file name.
Decoded<Font> DecodeFont(std::vector<uint8_t> bytes);

}  // namespace engine
