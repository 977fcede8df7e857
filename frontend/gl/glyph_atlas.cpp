/*
 * Turns characters into rectangles of shared atlas textures, on demand. Glyph looks in the cache
 * of the font's face and, on a miss, has Rasterise render the character through FreeType, get room
 * from Place and upload the pixels. Faces are cached per font and style, while the pages are
 * shared by all faces, sizes and outlines. Calls that may create, fill or delete a page need the
 * GL context to be current.
 */
#include "frontend/gl/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "frontend/gl/driver_allocations.h"

namespace frontend {

struct GlyphAtlas::Face {
  std::weak_ptr<engine::Font> font;
  std::vector<uint8_t> bytes;  // FreeType reads the face from here as long as it lives
  FT_Face face = nullptr;
  int sizeSet = 0;
  // pixel size << 40 | outline in 1/64 pixels << 21 | character (21 bits hold every code point)
  std::unordered_map<uint64_t, GlyphImage> glyphs;
  // This body runs before the members are destroyed, so FreeType lets go of the face while bytes
  // is still valid.
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

GlyphAtlas::GlyphAtlas() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) library_ = library;
}

GlyphAtlas::~GlyphAtlas() {
  // The faces belong to the library, so they must be gone before FT_Done_FreeType; left to the
  // member's own destructor they would be released too late.
  faces_.clear();
  for (Page& p : pages_) glDeleteTextures(1, &p.texture);
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

GlyphAtlas::Face* GlyphAtlas::FaceFor(const std::shared_ptr<engine::Font>& font, engine::FontStyle style) {
  auto key = std::make_pair(font.get(), static_cast<int>(style));
  auto it = faces_.find(key);
  if (it != faces_.end()) {
    // The map is keyed by address, and a new font can be given the address of one that has gone.
    // The weak pointer tells them apart, so the old font's glyphs are not served for the new one.
    if (it->second->font.lock() == font) return it->second.get();
    faces_.erase(it);
  }
  auto made = std::make_unique<Face>();
  made->font = font;
  std::span<const uint8_t> bytes = font->FaceBytes(style);
  made->bytes.assign(bytes.begin(), bytes.end());
  // If this fails, face stays null and the entry is cached all the same; its glyphs then come out
  // empty.
  if (library_ && !made->bytes.empty())
    FT_New_Memory_Face(static_cast<FT_Library>(library_), made->bytes.data(),
                       static_cast<FT_Long>(made->bytes.size()), 0, &made->face);
  return (faces_[key] = std::move(made)).get();
}

// Hands out room left to right on shelves, in the last page only. With shelfX at 1000, shelfY at 0
// and a shelf 50 high, a 40 by 30 glyph would end at 1040, past 1024, so it opens a new shelf at x
// 0, y 51. The page pointer holds only until the next page is added, which may move the vector's
// elements.
bool GlyphAtlas::Place(int width, int height, Page** page, int* x, int* y) {
  if (width > kPageSize || height > kPageSize) return false;
  auto fits = [&](Page& p) {
    if (p.shelfX + width > kPageSize) {
      p.shelfY += p.shelfHeight + 1;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    return p.shelfY + height <= kPageSize;
  };
  // A new page is sure to fit the glyph, as the size check above has refused anything larger than
  // a page.
  if (pages_.empty() || !fits(pages_.back())) {
    DriverAllocations driver;
    Page p;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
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
  // The one pixel gap, transparent because pages start cleared, keeps linear filtering from
  // picking up a neighbouring glyph.
  p.shelfX += width + 1;
  p.shelfHeight = std::max(p.shelfHeight, height);
  return true;
}

// Each early return gives an image with texture 0, which Glyph caches too, so a character that
// cannot be drawn is not tried again while its face entry lives.
GlyphImage GlyphAtlas::Rasterise(Face& f, int pixelSize, char32_t ch, int outline64) {
  GlyphImage g;
  if (!f.face) return g;
  if (f.sizeSet != pixelSize) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return g;
    f.sizeSet = pixelSize;
  }
  FT_UInt index = FT_Get_Char_Index(f.face, static_cast<FT_ULong>(ch));
  // Index 0 is the face's missing-glyph symbol; nothing is drawn in its place.
  if (index == 0) return g;
  // The bitmap and its placement, from the glyph slot (plain) or from a stroked copy (outlined).
  FT_Glyph stroked = nullptr;
  const FT_Bitmap* bitmap = nullptr;
  int left = 0, top = 0;
  if (outline64 <= 0) {
    if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) != 0) return g;
    bitmap = &f.face->glyph->bitmap;
    left = f.face->glyph->bitmap_left;
    top = f.face->glyph->bitmap_top;
  } else {
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_BITMAP) != 0 || f.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
        FT_Get_Glyph(f.face->glyph, &stroked) != 0)
      return g;
    FT_Stroker stroker = nullptr;
    bool ok = FT_Stroker_New(static_cast<FT_Library>(library_), &stroker) == 0;
    if (ok) {
      FT_Stroker_Set(stroker, outline64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
      // The outer border alone, filled, is the glyph grown by the radius.
      ok = FT_Glyph_StrokeBorder(&stroked, stroker, /*inside=*/0, /*destroy=*/1) == 0 &&
           FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, /*destroy=*/1) == 0;
      FT_Stroker_Done(stroker);
    }
    if (!ok) {
      // On failure the FreeType calls leave their source glyph alone, so stroked still holds
      // exactly one glyph to free.
      FT_Done_Glyph(stroked);
      return g;
    }
    auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(stroked);
    bitmap = &bitmapGlyph->bitmap;
    left = bitmapGlyph->left;
    top = bitmapGlyph->top;
  }
  // The outlined bitmap lives inside stroked and must last until its rows are copied below. For a
  // plain glyph this holds null, since that bitmap belongs to the face's slot.
  struct Release {
    FT_Glyph glyph;
    ~Release() {
      if (glyph) FT_Done_Glyph(glyph);
    }
  } release{stroked};
  const FT_Bitmap& bm = *bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return g;
  int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  Page* page = nullptr;
  int x = 0, y = 0;
  if (!Place(w, h, &page, &x, &y)) return g;
  // FreeType rows run top to bottom; the atlas is bottom to top like every texture here.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
    // Of 10 rows, source row 0 lands in row 9, so v0 is the glyph's bottom edge and v1 its top.
    uint8_t* dst = rgba.data() + static_cast<size_t>(h - 1 - row) * w * 4;
    for (int col = 0; col < w; ++col) {
      dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
      dst[col * 4 + 3] = src[col];
    }
  }
  // Place binds a texture only when it makes a page, so the right one is bound here in either
  // case.
  glBindTexture(GL_TEXTURE_2D, page->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  const float s = 1.0f / kPageSize;
  g.texture = page->texture;
  g.u0 = x * s;
  g.v0 = y * s;
  g.u1 = (x + w) * s;
  g.v1 = (y + h) * s;
  g.left = static_cast<float>(left);
  g.top = static_cast<float>(top);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(h);
  return g;
}

const GlyphImage& GlyphAtlas::Glyph(const std::shared_ptr<engine::Font>& font, engine::FontStyle style,
                                    int pixelSize, char32_t ch, float outlinePixels) {
  if (!font || pixelSize <= 0 || ch > 0x10FFFF) return none_;
  // Rounding to 1/64 pixel lets nearly equal widths share an image: 1.5 pixels give 96. The
  // largest, 64 pixels, gives 4096, which fits the 19 bits between the character and the size in
  // the key.
  const int outline64 =
      std::isfinite(outlinePixels)
          ? static_cast<int>(std::lround(std::clamp(outlinePixels, 0.0f, kMaxOutlinePixels) * 64.0f))
          : 0;
  Face* f = FaceFor(font, style);
  uint64_t key = (static_cast<uint64_t>(pixelSize) << 40) | (static_cast<uint64_t>(outline64) << 21) |
                 static_cast<uint32_t>(ch);
  auto it = f->glyphs.find(key);
  if (it != f->glyphs.end()) return it->second;
  // The reference stays valid as more glyphs are added, since unordered_map does not move its
  // elements, but ends when the face is dropped by Sweep or replaced in FaceFor.
  return f->glyphs[key] = Rasterise(*f, pixelSize, ch, outline64);
}

// Only the faces and their cached entries go; the pages stay until the atlas is destroyed.
void GlyphAtlas::Sweep() {
  std::erase_if(faces_, [](const auto& entry) { return entry.second->font.expired(); });
}

}  // namespace frontend
