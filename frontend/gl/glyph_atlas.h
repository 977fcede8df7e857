#pragma once
// Glyph images of the scene's real fonts, rasterised by FreeType into atlas textures (white with
// the coverage as alpha, so glyphs draw through the same program as everything else). One atlas
// set per font face and pixel size; glyphs are added on first use and stay while the font lives.
// A glyph can also be had outlined: the glyph grown by a border of a given width (FreeType's
// stroker around its outline), drawn under the plain glyph to keep text legible over any picture.
#include "frontend/gl/gl_api.h"

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/assets/font.h"

namespace frontend {

struct GlyphImage {
  GLuint texture = 0;  // 0: nothing to draw (a space, or a glyph the face cannot render)
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // Pixels at the atlas size: left and top of the image from the pen on the baseline (y up).
  float left = 0, top = 0, width = 0, height = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Widest border Glyph draws, in pixels at the atlas size.
  static constexpr float kMaxOutlinePixels = 64;

  // The glyph of `ch` in the face the font uses for `style`, at `pixelSize` pixels per em; with
  // `outlinePixels` above 0, that glyph grown by a border so wide (at most kMaxOutlinePixels).
  const GlyphImage& Glyph(const std::shared_ptr<engine::Font>& font, engine::FontStyle style, int pixelSize,
                          char32_t ch, float outlinePixels = 0);
  // Drops the faces of fonts that have gone.
  void Sweep();

 private:
  struct Page {
    GLuint texture = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };
  struct Face;
  Face* FaceFor(const std::shared_ptr<engine::Font>& font, engine::FontStyle style);
  GlyphImage Rasterise(Face& face, int pixelSize, char32_t ch, int outline64);
  bool Place(int width, int height, Page** page, int* x, int* y);

  void* library_ = nullptr;  // FT_Library
  std::map<std::pair<const engine::Font*, int>, std::unique_ptr<Face>> faces_;
  std::vector<Page> pages_;
  GlyphImage none_;
};

}  // namespace frontend
