/*
 * Turns a font's characters into textured glyph images on demand, packing their bitmaps into
 * shared atlas pages. Glyph finds or makes the face for a font and style, looks in that face's
 * cache, and on a miss has Rasterise render through FreeType and Place find room on the last page.
 * Glyph needs a current GL context, and a miss changes the GL_TEXTURE_2D binding, so callers must
 * bind their own texture afterwards.
 */
#include "desktop/gl/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "desktop/window/driver_allocations.h"

namespace desktop {

struct GlyphAtlas::Face {
  std::weak_ptr<engine::Font> font;
  std::vector<uint8_t> bytes;  // FreeType reads the face from here as long as it lives
  FT_Face face = nullptr;
  int sizeSet = 0;
  std::unordered_map<uint64_t, GlyphImage> glyphs;  // pixel size << 32 | character
  // The body runs before the members are destroyed, so bytes is still there while FreeType closes
  // the face that reads from it.
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

GlyphAtlas::GlyphAtlas() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

GlyphAtlas::~GlyphAtlas() {
  // Faces go before the library: FT_Done_FreeType would destroy those still open, and ~Face would
  // then close them a second time.
  faces_.clear();
  for (Page& p : pages_) glDeleteTextures(1, &p.texture);
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

GlyphAtlas::Face* GlyphAtlas::FaceFor(const std::shared_ptr<engine::Font>& font, engine::FontStyle style) {
  auto key = std::make_pair(font.get(), static_cast<int>(style));
  auto it = faces_.find(key);
  if (it != faces_.end()) {
    // The map is keyed by address, and a new font can get the address of a dead one. The weak
    // pointer tells them apart, and a stale face is dropped with its glyphs.
    if (it->second->font.lock() == font) return it->second.get();
    faces_.erase(it);
  }
  auto made = std::make_unique<Face>();
  made->font = font;
  std::span<const uint8_t> bytes = font->FaceBytes(style);
  made->bytes.assign(bytes.begin(), bytes.end());
  // A font without bytes still gets an entry, with a null face, for which Rasterise gives empty
  // images.
  if (library_ && !made->bytes.empty())
    FT_New_Memory_Face(static_cast<FT_Library>(library_), made->bytes.data(),
                       static_cast<FT_Long>(made->bytes.size()), 0, &made->face);
  return (faces_[key] = std::move(made)).get();
}

bool GlyphAtlas::Place(int width, int height, Page** page, int* x, int* y) {
  if (width > kPageSize || height > kPageSize) return false;
  // Wraps to a new shelf when the row is full, and keeps that change even if the height then
  // fails. With a tallest glyph of 12, the next shelf starts 13 rows up.
  auto fits = [&](Page& p) {
    if (p.shelfX + width > kPageSize) {
      p.shelfY += p.shelfHeight + 1;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    return p.shelfY + height <= kPageSize;
  };
  if (pages_.empty() || !fits(pages_.back())) {
    DriverAllocations driver;
    Page p;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Cleared to transparent, so linear filtering at a glyph's edge blends with nothing in the
    // gaps.
    std::vector<uint8_t> clear(size_t{kPageSize} * kPageSize * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(p);
  }
  Page& p = pages_.back();
  *page = &p;
  *x = p.shelfX;
  *y = p.shelfY;
  // One free texel keeps neighbours apart: a glyph 10 wide at x = 0 puts the next at x = 11.
  p.shelfX += width + 1;
  p.shelfHeight = std::max(p.shelfHeight, height);
  return true;
}

GlyphImage GlyphAtlas::Rasterise(Face& f, int pixelSize, char32_t ch) {
  GlyphImage g;
  if (!f.face) return g;
  if (f.sizeSet != pixelSize) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return g;
    f.sizeSet = pixelSize;
  }
  FT_UInt index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(ch));
  // Index 0 means the font lacks the character; it gives an empty image rather than the
  // missing-glyph box.
  if (index == 0 || FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) != 0) return g;
  const FT_Bitmap& bm = f.face->glyph->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  Page* page = nullptr;
  int x = 0, y = 0;
  if (!Place(w, h, &page, &x, &y)) return g;
  // FreeType rows run top to bottom; the atlas is bottom to top like every texture here.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    // With h = 3, source row 0 lands in row 2, so v0 is the glyph's bottom edge and v1 its top.
    uint8_t* dst = rgba.data() + static_cast<size_t>(h - 1 - row) * w * 4;
    for (int col = 0; col < w; ++col) {
      // White with the coverage in alpha lets the vertex colour tint the glyph.
      dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
      dst[col * 4 + 3] = src[col];
    }
  }
  glBindTexture(GL_TEXTURE_2D, page->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const float s = 1.0f / kPageSize;
  g.texture = page->texture;
  g.u0 = x * s;
  g.v0 = y * s;
  g.u1 = (x + w) * s;
  g.v1 = (y + h) * s;
  g.left = static_cast<float>(f.face->glyph->bitmap_left);
  g.top = static_cast<float>(f.face->glyph->bitmap_top);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  return g;
}

const GlyphImage& GlyphAtlas::Glyph(const std::shared_ptr<engine::Font>& font, engine::FontStyle style,
                                    int pixelSize, char32_t ch) {
  if (!font || pixelSize <= 0) return none_;
  Face* f = FaceFor(font, style);
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | static_cast<uint32_t>(ch);
  auto it = f->glyphs.find(key);
  if (it != f->glyphs.end()) return it->second;
  // Empty results are cached too, so a missing character is tried once per face and size. The
  // returned reference lasts until the face is dropped, by Sweep or by FaceFor.
  return f->glyphs[key] = Rasterise(*f, pixelSize, ch);
}

void GlyphAtlas::Sweep() {
  // Only faces and their cached glyphs go; the pages keep their texels and the space stays taken.
  std::erase_if(faces_, [](const auto& entry) { return entry.second->font.expired(); });
}

}  // namespace desktop
