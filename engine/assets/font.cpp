/*
 * Parses TrueType faces and answers layout queries from them: advances, line metrics and whether a
 * character has a glyph. AddFace runs LoadFace on a fresh Face, which checks the tables, picks a
 * character map and only then hands the bytes to stb_truetype; the face is stored only if all of
 * that succeeds. Each query first goes through Choose, which maps the wanted style to a stored
 * face and says whether to widen it, then scales font units by pixel size over units per em.
 */
#include "engine/assets/font.h"

#include <stb/stb_truetype.h>

#include <new>
#include <optional>
#include <span>

// stb_truetype trusts the font: offsets and counts read from the file index memory unchecked, and
// an unknown character-map format trips an assertion. So every table and character map this file
// lets it touch is bounds-checked first, and the character map it searches is the one chosen and
// checked here. Only these stb calls are made afterwards: InitFont, FindGlyphIndex,
// GetGlyphHMetrics (advance only), GetFontVMetrics. Keep it that way, or extend the checks.

namespace engine {

struct Font::Face {
  // info keeps a raw pointer into this buffer once LoadFace has run, so the vector must not be
  // resized or replaced afterwards. Moving the owning unique_ptr is fine, as the Face itself stays
  // put.
  std::vector<uint8_t> data;
  stbtt_fontinfo info{};
  int numGlyphs = 0;
  float unitsPerEm = 0;
  int notdefAdvance = 0;
  int ascent = 0, descent = 0, lineGap = 0;

  // 0 when the character has no glyph of its own.
  int GlyphFor(char32_t ch) const {
    // Rejected before the cast to int, where a value such as 0xFFFFFFFF would turn negative.
    if (ch > 0x10FFFF) return 0;
    int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(ch));
    // The map's contents are not checked against the glyph count, so a font can name a glyph it
    // does not have; that counts as missing too.
    return glyph > 0 && glyph < numGlyphs ? glyph : 0;
  }
  // Needs an initialised info, so LoadFace may call it only after InitFont. An advance of 40000
  // comes back from stb as -25536, and the cast restores 40000.
  int AdvanceUnits(int glyph) const {
    int advance = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, nullptr);
    return static_cast<uint16_t>(advance);  // stored unsigned; stb reads it signed
  }
};

namespace {

constexpr size_t kMaxFontBytes = size_t{64} * 1024 * 1024;

// Packs four characters in the byte order U32 reads, so a tag compares directly with file data:
// "OTTO" gives 0x4F54544F.
constexpr uint32_t MakeTag(const char* t) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}

// Big-endian access to the face's own buffer. Only Has checks bounds; the readers and PutU16 index
// directly, so a successful Has must cover every offset first.
class Bytes {
 public:
  explicit Bytes(std::vector<uint8_t>& data) : data_(data) {}
  // The sum is 64-bit: offsets and lengths built from 32-bit file fields cannot wrap round and
  // pass.
  bool Has(uint64_t offset, uint64_t length) const { return offset + length <= data_.size(); }
  uint16_t U16(uint64_t o) const { return static_cast<uint16_t>((data_[o] << 8) | data_[o + 1]); }
  uint32_t U32(uint64_t o) const { return (uint32_t{U16(o)} << 16) | U16(o + 2); }
  void PutU16(uint64_t o, uint16_t v) {
    data_[o] = static_cast<uint8_t>(v >> 8);
    data_[o + 1] = static_cast<uint8_t>(v);
  }
  size_t size() const { return data_.size(); }

 private:
  std::vector<uint8_t>& data_;
};

struct Table {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// The first directory entry with the tag, as stb_truetype finds it. Offset 0 counts as absent
// there, so it does here too. The directory itself must have been bounds-checked.
std::optional<Table> FindTable(const Bytes& b, uint32_t fontStart, uint32_t tag) {
  uint16_t count = b.U16(fontStart + 4);
  for (uint32_t i = 0; i < count; ++i) {
    // Entries are 16 bytes after a 12-byte header: tag, checksum, then offset at +8 and length at
    // +12.
    uint64_t entry = uint64_t{fontStart} + 12 + 16 * uint64_t{i};
    if (b.U32(entry) == tag) {
      Table t{b.U32(entry + 8), b.U32(entry + 12)};
      if (t.offset == 0) return std::nullopt;
      return t;
    }
  }
  return std::nullopt;
}

// Checks a character-map subtable so FindGlyphIndex stays inside the file. For format 4 it also
// rewrites the binary-search fields from the segment count: stb_truetype steps by them, and
// wrong values (seen in sloppy fonts) would send it outside the segment arrays.
std::optional<std::string> CheckCharacterMap(Bytes& b, uint64_t at) {
  if (!b.Has(at, 4)) return std::string("character map outside the file");
  uint16_t format = b.U16(at);
  switch (format) {
    case 0:
      if (!b.Has(at, 6) || !b.Has(at, b.U16(at + 2))) return std::string("truncated character map");
      return std::nullopt;
    case 6:
      if (!b.Has(at, 10) || !b.Has(at + 10, 2 * uint64_t{b.U16(at + 8)}))
        return std::string("truncated character map");
      return std::nullopt;
    case 12:
    case 13:
      // Groups take 12 bytes each after a 16-byte header, so 100 groups need 1216 bytes. The count
      // is a full 32-bit field, hence the 64-bit product.
      if (!b.Has(at, 16) || !b.Has(at + 16, 12 * uint64_t{b.U32(at + 12)}))
        return std::string("truncated character map");
      return std::nullopt;
    case 4: {
      if (!b.Has(at, 14)) return std::string("truncated character map");
      uint32_t segments = b.U16(at + 6) / 2;
      if (segments == 0) return std::string("character map has no segments");
      // Four arrays of two bytes per segment, plus the 14-byte header and a 2-byte pad between the
      // first and second array.
      if (!b.Has(at, 16 + 8 * uint64_t{segments})) return std::string("truncated character map");
      uint16_t power = 1, log2 = 0;
      // Finds the largest power of two not above the segment count. Five segments give power 4 and
      // log2 2, so the fields written below are 8, 2 and 10 - 8 = 2.
      while (power * 2u <= segments) {
        power = static_cast<uint16_t>(power * 2);
        ++log2;
      }
      // These writes change the face's own bytes, so FaceBytes later hands out the corrected
      // values.
      b.PutU16(at + 8, static_cast<uint16_t>(power * 2));
      b.PutU16(at + 10, log2);
      b.PutU16(at + 12, static_cast<uint16_t>(2 * segments - power * 2));
      // Segments that index the glyph array: the farthest character of each must stay inside.
      for (uint32_t i = 0; i < segments; ++i) {
        uint16_t end = b.U16(at + 14 + 2 * i);
        uint16_t start = b.U16(at + 16 + 2 * segments + 2 * i);
        uint64_t rangeOffsetAt = at + 16 + 6 * segments + 2 * i;
        uint16_t rangeOffset = b.U16(rangeOffsetAt);
        // With a range offset of 0 the glyph comes from the segment's delta and no array is read;
        // a segment whose end precedes its start holds no characters.
        if (rangeOffset == 0 || end < start) continue;
        // The range offset counts from its own position in the file. For characters 65 to 90 with
        // offset 100, the last glyph index lies 100 + 2 * 25 = 150 bytes past that position and
        // takes two bytes.
        if (!b.Has(rangeOffsetAt + rangeOffset + 2 * uint64_t(end - start), 2))
          return "character map segment " + std::to_string(i) + " points outside the file";
      }
      return std::nullopt;
    }
    default:
      return "unsupported character map format " + std::to_string(format);
  }
}

// Prefers full Unicode maps, then BMP ones; the first acceptable subtable of the best kind wins.
std::optional<std::string> ChooseCharacterMap(Bytes& b, const Table& cmap, uint32_t& chosen) {
  // The caller must have checked that the cmap table holds all the 8-byte records this count
  // announces.
  uint16_t count = b.U16(cmap.offset + 2);
  int bestRank = 0;
  std::string lastError = "no Unicode character map";
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t record = uint64_t{cmap.offset} + 4 + 8 * uint64_t{i};
    uint16_t platform = b.U16(record), encoding = b.U16(record + 2);
    int rank = 0;
    if (platform == 3 && encoding == 10)
      rank = 4;
    else if (platform == 0 && (encoding == 4 || encoding == 6))
      rank = 3;
    else if (platform == 3 && encoding == 1)
      rank = 2;
    else if (platform == 0 && encoding != 5)
      rank = 1;  // encoding 5 holds variation sequences
    // Skipping equal ranks keeps the first of a kind. A subtable that fails its check leaves
    // bestRank alone, so a later one of the same or a lower kind can still be chosen.
    if (rank <= bestRank) continue;
    uint64_t at = uint64_t{cmap.offset} + b.U32(record + 4);
    if (auto error = CheckCharacterMap(b, at)) {
      lastError = *error;
      continue;
    }
    bestRank = rank;
    // The cast loses nothing: the check has placed the subtable inside a file of at most 64 MiB.
    chosen = static_cast<uint32_t>(at);
  }
  if (bestRank == 0) return lastError;
  return std::nullopt;
}

// Checks the face and fills it, or says what is wrong.
std::optional<std::string> LoadFace(Font::Face& face) {
  Bytes b(face.data);
  // Comes first because later casts of file offsets to int rely on this cap.
  if (b.size() > kMaxFontBytes) return std::string("font file too large");
  if (!b.Has(0, 12)) return std::string("truncated font header");
  uint32_t fontStart = 0;
  uint32_t magic = b.U32(0);
  if (magic == MakeTag("ttcf")) {
    if (!b.Has(0, 16) || b.U32(8) == 0) return std::string("truncated font collection header");
    // Takes the first font of a collection; its signature replaces the collection's for the tests
    // below.
    fontStart = b.U32(12);
    if (!b.Has(fontStart, 12)) return std::string("font collection points outside the file");
    magic = b.U32(fontStart);
  }
  if (magic == MakeTag("OTTO")) return std::string("PostScript-outline (CFF) fonts are not supported");
  if (magic != 0x00010000 && magic != MakeTag("true")) return std::string("not a TrueType font");
  uint16_t tableCount = b.U16(fontStart + 4);
  if (!b.Has(uint64_t{fontStart} + 12, 16 * uint64_t{tableCount}))
    return std::string("truncated table directory");

  struct Required {
    const char* name;
    uint32_t minLength;
    Table table;
  };
  // The order matters, since the references below pick tables by index. The minimum lengths cover
  // the fixed fields read later, such as units per em at head + 18 and the metric count at hhea +
  // 34.
  Required required[] = {{"cmap", 4, {}}, {"head", 54, {}}, {"hhea", 36, {}}, {"hmtx", 4, {}},
                         {"maxp", 6, {}}, {"glyf", 0, {}},  {"loca", 0, {}}};
  for (Required& r : required) {
    auto found = FindTable(b, fontStart, MakeTag(r.name));
    if (!found) {
      if (std::string_view(r.name) == "glyf")
        return std::string("no glyf table (only TrueType outlines are supported)");
      return "no " + std::string(r.name) + " table";
    }
    if (found->length < r.minLength || !b.Has(found->offset, found->length))
      return std::string(r.name) + " table is truncated or outside the file";
    r.table = *found;
  }
  const Table& cmap = required[0].table;
  const Table& head = required[1].table;
  const Table& hhea = required[2].table;
  const Table& hmtx = required[3].table;
  const Table& maxp = required[4].table;

  uint16_t unitsPerEm = b.U16(head.offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384)
    return "units per em " + std::to_string(unitsPerEm) + " out of range";
  uint16_t longMetrics = b.U16(hhea.offset + 34);
  // Each long metric is 4 bytes, so 3 of them need 12. Glyphs past the last one reuse its advance,
  // which is why a count of zero is refused.
  if (longMetrics == 0 || hmtx.length < 4 * uint64_t{longMetrics})
    return std::string("hmtx table is truncated");
  uint16_t numGlyphs = b.U16(maxp.offset + 4);
  if (numGlyphs == 0) return std::string("font has no glyphs");
  if (cmap.length < 4 + 8 * uint64_t{b.U16(cmap.offset + 2)}) return std::string("cmap table is truncated");

  uint32_t characterMap = 0;
  if (auto error = ChooseCharacterMap(b, cmap, characterMap)) return error;
  if (!stbtt_InitFont(&face.info, face.data.data(), static_cast<int>(fontStart)))
    return std::string("font tables rejected by the TrueType reader");
  // InitFont selects a character map by its own rules; this overrides it with the checked one, so
  // it must follow that call and precede any glyph lookup.
  face.info.index_map = static_cast<int>(characterMap);

  face.numGlyphs = numGlyphs;
  face.unitsPerEm = unitsPerEm;
  face.notdefAdvance = face.AdvanceUnits(0);
  stbtt_GetFontVMetrics(&face.info, &face.ascent, &face.descent, &face.lineGap);
  return std::nullopt;
}

float PixelSize(int fontSize) { return static_cast<float>(fontSize > 0 ? fontSize : Font::kDefaultSize); }

bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }

}  // namespace

Font::Font() = default;
Font::~Font() = default;

std::string Font::AddFace(FontStyle style, std::vector<uint8_t> bytes) {
  try {
    auto face = std::make_unique<Face>();
    face->data = std::move(bytes);
    // Returning before the assignment below leaves the style's earlier face in place when the new
    // bytes are refused.
    if (auto error = LoadFace(*face)) return *error;
    faces_[static_cast<size_t>(style)] = std::move(face);
    return "";
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}

// The span points into the stored face, so it dangles once AddFace replaces that face or the Font
// is destroyed.
std::span<const uint8_t> Font::FaceBytes(FontStyle style, bool* widened) const {
  Choice choice = Choose(style);
  if (widened) *widened = choice.widen;
  if (!choice.face) return {};
  return std::span<const uint8_t>(choice.face->data);
}

bool Font::HasFace(FontStyle style) const { return faces_[static_cast<size_t>(style)] != nullptr; }

Font::Choice Font::Choose(FontStyle style) const {
  auto face = [this](FontStyle s) { return faces_[static_cast<size_t>(s)].get(); };
  using S = FontStyle;
  struct Option {
    S style;
    bool widen;
  };
  static constexpr Option kNormal[] = {{S::Normal, false}};
  static constexpr Option kBold[] = {{S::Bold, false}, {S::Normal, true}};
  static constexpr Option kItalic[] = {{S::Italic, false}, {S::Normal, false}};
  // Bold comes before Italic and is not widened, because its strokes are already heavy; the two
  // lighter faces are.
  static constexpr Option kBoldItalic[] = {
      {S::BoldAndItalic, false}, {S::Bold, false}, {S::Italic, true}, {S::Normal, true}};
  std::span<const Option> options = style == S::Bold            ? std::span<const Option>(kBold)
                                    : style == S::Italic        ? std::span<const Option>(kItalic)
                                    : style == S::BoldAndItalic ? std::span<const Option>(kBoldItalic)
                                                                : std::span<const Option>(kNormal);
  for (const Option& o : options)
    if (const Face* f = face(o.style)) return {f, o.widen};
  // Reached when none of the preferred faces exists. Bold asked of a font with only Italic gives
  // Italic widened; Normal asked of one with only Bold gives Bold as it is.
  for (S s : {S::Normal, S::Bold, S::Italic, S::BoldAndItalic})
    if (const Face* f = face(s)) return {f, IsBold(style) && !IsBold(s)};
  return {};
}

float Font::GetCharacterAdvance(char32_t ch, int fontSize, FontStyle style) const {
  const float size = PixelSize(fontSize);
  // Tested before the face is chosen, so control characters have no width even in an empty font.
  if (ch < 0x20 || ch == 0x7F) return 0.0f;
  Choice choice = Choose(style);
  if (!choice.face) return size * 0.5f;
  const Face& face = *choice.face;
  int glyph = face.GlyphFor(ch);
  // An advance of 1024 units in a 2048-unit em at size 16 is 8 pixels; widening adds 16 / 24,
  // giving about 8.67.
  float advance =
      static_cast<float>(glyph ? face.AdvanceUnits(glyph) : face.notdefAdvance) * size / face.unitsPerEm;
  // Only a missing character gets the half-size fallback. A mapped glyph of zero width, such as a
  // combining mark, stays at zero and is not widened either.
  if (glyph == 0 && advance <= 0.0f) advance = size * 0.5f;
  if (choice.widen && advance > 0.0f) advance += size * kSyntheticBoldWidening;
  return advance;
}

bool Font::HasCharacter(char32_t ch, FontStyle style) const {
  Choice choice = Choose(style);
  return choice.face && choice.face->GlyphFor(ch) != 0;
}

FontMetrics Font::GetMetrics(int fontSize, FontStyle style) const {
  Choice choice = Choose(style);
  // Without a face all metrics are zero, unlike the advance, which falls back to half the size.
  if (!choice.face) return {};
  const Face& face = *choice.face;
  const float scale = PixelSize(fontSize) / face.unitsPerEm;
  FontMetrics m;
  m.ascent = static_cast<float>(face.ascent) * scale;
  m.descent = static_cast<float>(face.descent) * scale;
  m.lineGap = static_cast<float>(face.lineGap) * scale;
  // Descent is negative, so subtracting it adds height: 1900, -500 and no gap in a 2048-unit em at
  // size 16 give 18.75 pixels.
  m.lineHeight = m.ascent - m.descent + m.lineGap;
  return m;
}

Decoded<Font> DecodeFont(std::vector<uint8_t> bytes) {
  try {
    auto font = std::make_shared<Font>();
    std::string error = font->AddFace(FontStyle::Normal, std::move(bytes));
    if (!error.empty()) return Decoded<Font>::Fail(std::move(error));
    return Decoded<Font>{std::move(font), ""};
  } catch (const std::bad_alloc&) {
    // AddFace reports its own allocation failures as text; this covers creating the Font itself.
    return Decoded<Font>::Fail("out of memory");
  }
}

}  // namespace engine
