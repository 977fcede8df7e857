#pragma once
// Builders and readers the asset tests share: little RIFF/WAVE and TrueType writers, so each test
// states exactly which bytes it feeds the decoder, and access to fixture and system files.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace engine::testing {

using ByteVector = std::vector<uint8_t>;

inline ByteVector ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string FixturePath(const std::string& name) {
  return std::string(CUBESTORY_SOURCE_DIR) + "/tests/fixtures/assets/" + name;
}

inline const std::string kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

inline void PutLe16(ByteVector& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(ByteVector& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
inline void PutBe16(ByteVector& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
inline void PutBe32(ByteVector& out, uint32_t v) {
  PutBe16(out, v >> 16);
  PutBe16(out, v & 0xFFFF);
}
inline void PutTag(ByteVector& out, const std::string& tag) {
  out.insert(out.end(), tag.begin(), tag.begin() + 4);
}

// ---- RIFF/WAVE ----

struct WavFormat {
  uint16_t tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  int blockAlign = -1;     // -1: channels * bytes per sample
  uint16_t subFormat = 0;  // the real tag inside an extensible header
};

inline ByteVector FmtBody(const WavFormat& f) {
  ByteVector body;
  uint16_t align = f.blockAlign >= 0 ? uint16_t(f.blockAlign) : uint16_t(f.channels * ((f.bits + 7) / 8));
  PutLe16(body, f.tag);
  PutLe16(body, f.channels);
  PutLe32(body, f.rate);
  PutLe32(body, f.rate * align);
  PutLe16(body, align);
  PutLe16(body, f.bits);
  if (f.tag == 0xFFFE) {
    PutLe16(body, 22);      // cbSize
    PutLe16(body, f.bits);  // valid bits
    PutLe32(body, 0);       // channel mask
    PutLe16(body, f.subFormat);
    static const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    body.insert(body.end(), std::begin(kGuidTail), std::end(kGuidTail));
  }
  return body;
}

// Chunks written in order; `claimedSize` overrides the size field (to lie about it).
class RiffWriter {
 public:
  RiffWriter& Chunk(const std::string& id, const ByteVector& body, int64_t claimedSize = -1) {
    PutTag(chunks_, id);
    PutLe32(chunks_, claimedSize >= 0 ? uint32_t(claimedSize) : uint32_t(body.size()));
    chunks_.insert(chunks_.end(), body.begin(), body.end());
    if (body.size() % 2 && claimedSize < 0) chunks_.push_back(0);
    return *this;
  }
  RiffWriter& Raw(const ByteVector& bytes) {
    chunks_.insert(chunks_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  ByteVector Bytes(const std::string& form = "WAVE") const {
    ByteVector out;
    PutTag(out, "RIFF");
    PutLe32(out, uint32_t(chunks_.size() + 4));
    PutTag(out, form);
    out.insert(out.end(), chunks_.begin(), chunks_.end());
    return out;
  }

 private:
  ByteVector chunks_;
};

inline ByteVector MakeWav(const WavFormat& f, const ByteVector& data) {
  return RiffWriter().Chunk("fmt ", FmtBody(f)).Chunk("data", data).Bytes();
}

// ---- TrueType ----
// Only the tables the font reader checks; outlines are never read, so glyf/loca are filler.

struct CmapSegment {
  uint16_t start, end;
  int16_t delta;
  uint16_t rangeOffset = 0;
};

// Format 4. The search fields are written as given (default: the correct ones), so tests can
// feed wrong ones. `glyphIds` follows the idRangeOffset array.
inline ByteVector CmapFormat4(const std::vector<CmapSegment>& segments,
                              const std::vector<uint16_t>& glyphIds = {}, int searchRange = -1) {
  uint16_t n = uint16_t(segments.size());
  uint16_t power = 1, log2 = 0;
  while (power * 2 <= n) power *= 2, ++log2;
  ByteVector t;
  PutBe16(t, 4);
  PutBe16(t, uint16_t(16 + 8 * n + 2 * glyphIds.size()));
  PutBe16(t, 0);
  PutBe16(t, 2 * n);
  PutBe16(t, searchRange >= 0 ? uint16_t(searchRange) : uint16_t(2 * power));
  PutBe16(t, searchRange >= 0 ? 0xFFFF : log2);
  PutBe16(t, searchRange >= 0 ? 0xFFFF : uint16_t(2 * n - 2 * power));
  for (auto& s : segments) PutBe16(t, s.end);
  PutBe16(t, 0);
  for (auto& s : segments) PutBe16(t, s.start);
  for (auto& s : segments) PutBe16(t, uint16_t(s.delta));
  for (auto& s : segments) PutBe16(t, s.rangeOffset);
  for (uint16_t g : glyphIds) PutBe16(t, g);
  return t;
}

struct CmapRecord {
  uint16_t platform = 3, encoding = 1;
  ByteVector subtable;
  int64_t offsetOverride = -1;
};

inline ByteVector Cmap(const std::vector<CmapRecord>& records) {
  ByteVector t;
  PutBe16(t, 0);
  PutBe16(t, uint16_t(records.size()));
  uint32_t offset = uint32_t(4 + 8 * records.size());
  ByteVector subtables;
  for (auto& r : records) {
    PutBe16(t, r.platform);
    PutBe16(t, r.encoding);
    PutBe32(t, r.offsetOverride >= 0 ? uint32_t(r.offsetOverride) : offset + uint32_t(subtables.size()));
    subtables.insert(subtables.end(), r.subtable.begin(), r.subtable.end());
  }
  t.insert(t.end(), subtables.begin(), subtables.end());
  return t;
}

inline ByteVector Head(uint16_t unitsPerEm) {
  ByteVector t(54, 0);
  t[0] = 0, t[1] = 1;                                      // version 1.0
  t[12] = 0x5F, t[13] = 0x0F, t[14] = 0x3C, t[15] = 0xF5;  // magic
  t[18] = uint8_t(unitsPerEm >> 8), t[19] = uint8_t(unitsPerEm);
  return t;
}

inline ByteVector Hhea(int16_t ascent, int16_t descent, int16_t lineGap, uint16_t longMetrics) {
  ByteVector t(36, 0);
  t[1] = 1;
  t[4] = uint8_t(uint16_t(ascent) >> 8), t[5] = uint8_t(ascent);
  t[6] = uint8_t(uint16_t(descent) >> 8), t[7] = uint8_t(descent);
  t[8] = uint8_t(uint16_t(lineGap) >> 8), t[9] = uint8_t(lineGap);
  t[34] = uint8_t(longMetrics >> 8), t[35] = uint8_t(longMetrics);
  return t;
}

inline ByteVector Hmtx(const std::vector<uint16_t>& advances) {
  ByteVector t;
  for (uint16_t a : advances) PutBe16(t, a), PutBe16(t, 0);
  return t;
}

inline ByteVector Maxp(uint16_t glyphs) {
  ByteVector t;
  PutBe32(t, 0x00005000);
  PutBe16(t, glyphs);
  return t;
}

using TableSet = std::map<std::string, ByteVector>;

// Glyph 0 (.notdef) advances 300, glyph 1 500, glyph 2 700, at 1000 units per em; 'A' is glyph 1.
inline TableSet SmallFontTables() {
  return {
      {"cmap", Cmap({{3, 1, CmapFormat4({{'A', 'A', int16_t(1 - 'A')}, {0xFFFF, 0xFFFF, 1}})}})},
      {"head", Head(1000)},
      {"hhea", Hhea(800, -200, 100, 3)},
      {"hmtx", Hmtx({300, 500, 700})},
      {"maxp", Maxp(3)},
      {"glyf", ByteVector(4, 0)},
      {"loca", ByteVector(8, 0)},
  };
}

// A table directory then the tables, each at a 4-byte boundary. `lengthOverride` lies about one
// table's length, `offsetOverride` about its offset.
inline ByteVector BuildFont(const TableSet& tables, uint32_t magic = 0x00010000,
                            const std::map<std::string, uint32_t>& lengthOverride = {},
                            const std::map<std::string, uint32_t>& offsetOverride = {}) {
  ByteVector out;
  PutBe32(out, magic);
  PutBe16(out, uint16_t(tables.size()));
  PutBe16(out, 0), PutBe16(out, 0), PutBe16(out, 0);
  uint32_t offset = uint32_t(12 + 16 * tables.size());
  ByteVector body;
  for (auto& [tag, data] : tables) {
    PutTag(out, tag);
    PutBe32(out, 0);  // checksum: not checked by readers of this kind
    auto o = offsetOverride.find(tag);
    PutBe32(out, o != offsetOverride.end() ? o->second : offset + uint32_t(body.size()));
    auto l = lengthOverride.find(tag);
    PutBe32(out, l != lengthOverride.end() ? l->second : uint32_t(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    while (body.size() % 4) body.push_back(0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace engine::testing
