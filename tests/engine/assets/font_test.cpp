/*
 * Tests fonts on two kinds of input: installed DejaVu files, for realistic widths and style
 * fallback, and small fonts assembled table by table, for exact numbers and precise error texts.
 * Bytes enter either through DecodeFont, which yields a font or an error, or through AddFace,
 * which fills one style slot of an existing font and returns an empty string on success. Advances
 * and line metrics are then read back at a pixel size. The last test damages a real file in many
 * places and relies on a sanitizer build to expose reads outside the buffer.
 */
#include "engine/assets/font.h"

#include <gtest/gtest.h>

#include "tests/engine/assets/asset_test_files.h"

namespace engine {
namespace {

using namespace engine::testing;

// ReadFile returns an empty vector for a file it can't open, so the check here names the missing
// font before a decoder error can hide the cause. It is an EXPECT because ASSERT can't be used in
// a function that returns a value.
ByteVector DejaVu(const std::string& file) {
  ByteVector bytes = ReadFile(kDejaVuDir + file);
  EXPECT_FALSE(bytes.empty()) << file;
  return bytes;
}

// The style is only the slot a file is loaded into, so a test may put any file in any slot, such
// as a bold file under Normal.
std::shared_ptr<Font> SansWith(std::initializer_list<std::pair<FontStyle, const char*>> faces) {
  auto font = std::make_shared<Font>();
  for (auto& [style, file] : faces) EXPECT_EQ(font->AddFace(style, DejaVu(file)), "") << file;
  return font;
}

TEST(FontTest, AdvancesComeFromTheRealFontAndScaleWithSize) {
  auto decoded = DecodeFont(DejaVu("DejaVuSans.ttf"));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const Font& font = *decoded.asset;
  for (char32_t ch : {U'a', U'W', U'i', U' ', U'0', U'.', U'é', U'Ж'}) {
    SCOPED_TRACE(uint32_t(ch));
    EXPECT_TRUE(font.HasCharacter(ch));
    EXPECT_GT(font.GetCharacterAdvance(ch, 16, FontStyle::Normal), 0.0f);
    // Exact doubling means that advances scale linearly and are not rounded to whole pixels.
    EXPECT_FLOAT_EQ(font.GetCharacterAdvance(ch, 32), 2 * font.GetCharacterAdvance(ch, 16));
  }
  EXPECT_GT(font.GetCharacterAdvance(U'W', 16), font.GetCharacterAdvance(U'i', 16));
  EXPECT_GT(font.GetCharacterAdvance(U'm', 16), font.GetCharacterAdvance(U'l', 16));
  // A proportional font at a 16 px em: letters are a fraction of the em, none wider than it.
  EXPECT_GT(font.GetCharacterAdvance(U'i', 16), 2.0f);
  EXPECT_LT(font.GetCharacterAdvance(U'W', 16), 16.0f);
  EXPECT_EQ(font.TypeName(), "Font");
}

TEST(FontTest, SizeZeroOrBelowMeansTheDefaultSize) {
  auto font = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}});
  // The reference width is asked for with the explicit default size, so the checks below hold
  // whatever that constant is.
  float atDefault = font->GetCharacterAdvance(U'A', Font::kDefaultSize);
  EXPECT_EQ(font->GetCharacterAdvance(U'A', 0), atDefault);
  EXPECT_EQ(font->GetCharacterAdvance(U'A', -3), atDefault);
  EXPECT_EQ(font->LineHeight(0), font->LineHeight(Font::kDefaultSize));
}

TEST(FontTest, LineMetricsAreConsistent) {
  auto font = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}});
  FontMetrics m = font->GetMetrics(20);
  EXPECT_GT(m.ascent, 0.0f);
  EXPECT_LT(m.descent, 0.0f);
  EXPECT_GE(m.lineGap, 0.0f);
  // Descent is negative below the baseline, so subtracting it adds to the height.
  EXPECT_FLOAT_EQ(m.lineHeight, m.ascent - m.descent + m.lineGap);
  // Lines are taller than the em but not absurdly so.
  EXPECT_GT(m.lineHeight, 20.0f);
  EXPECT_LT(m.lineHeight, 30.0f);
  EXPECT_FLOAT_EQ(font->Ascent(40), 2 * m.ascent);
  EXPECT_FLOAT_EQ(font->Descent(40), 2 * m.descent);
}

TEST(FontTest, MissingCharactersUseTheMissingGlyphWidthAndControlsTakeNoSpace) {
  auto font = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}});
  // This face has no CJK ideographs.
  EXPECT_FALSE(font->HasCharacter(U'\u4E00'));
  float missing = font->GetCharacterAdvance(U'\u4E00', 16);
  EXPECT_GT(missing, 0.0f);
  // A second absent ideograph must get the same width, which shows that the value belongs to the
  // missing glyph and not to the character.
  EXPECT_EQ(font->GetCharacterAdvance(U'\u4E01', 16), missing);
  EXPECT_EQ(font->GetCharacterAdvance(char32_t(0x110000), 16), missing);  // beyond Unicode
  EXPECT_EQ(font->GetCharacterAdvance(char32_t(0xFFFFFFFF), 16), missing);
  for (char32_t control : {U'\n', U'\r', U'\t', U'\0', char32_t(0x7F)}) {
    EXPECT_EQ(font->GetCharacterAdvance(control, 16), 0.0f) << uint32_t(control);
    // This font has no bold face, so bold text is widened artificially; control characters must
    // stay at zero instead of picking up that extra width.
    EXPECT_EQ(font->GetCharacterAdvance(control, 16, FontStyle::Bold), 0.0f) << uint32_t(control);
  }
}

TEST(FontTest, BoldFaceIsAtLeastAsWideAndSyntheticBoldWidensByAFixedStep) {
  auto withBold = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}, {FontStyle::Bold, "DejaVuSans-Bold.ttf"}});
  auto normalOnly = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}});
  for (char32_t ch : {U'W', U'i', U'a', U'0', U' '}) {
    SCOPED_TRACE(uint32_t(ch));
    float normal = withBold->GetCharacterAdvance(ch, 24, FontStyle::Normal);
    EXPECT_GE(withBold->GetCharacterAdvance(ch, 24, FontStyle::Bold), normal);
    // The extra width depends on the size alone, so a narrow 'i', a wide 'W' and a space all grow
    // by the same amount at 24 pixels.
    EXPECT_FLOAT_EQ(normalOnly->GetCharacterAdvance(ch, 24, FontStyle::Bold),
                    normal + 24 * Font::kSyntheticBoldWidening);
  }
  EXPECT_TRUE(withBold->HasFace(FontStyle::Bold));
  EXPECT_FALSE(normalOnly->HasFace(FontStyle::Bold));
  // A real bold face differs from synthetic widening somewhere.
  EXPECT_NE(withBold->GetCharacterAdvance(U'W', 24, FontStyle::Bold),
            normalOnly->GetCharacterAdvance(U'W', 24, FontStyle::Bold));
}

TEST(FontTest, StylesWithoutAFaceBorrowOneInTheDocumentedOrder) {
  const char* kNormal = "DejaVuSans.ttf";
  const char* kBold = "DejaVuSans-Bold.ttf";
  const char* kItalic = "DejaVuSans-Oblique.ttf";
  const char* kBoldItalic = "DejaVuSans-BoldOblique.ttf";
  // Loads the file as the Normal face, so asking for Normal gives the file's own width with no
  // fallback or widening. The expected values below are built from these plain widths.
  auto single = [](const char* file, FontStyle style) {
    auto f = SansWith({{FontStyle::Normal, file}});
    return f->GetCharacterAdvance(U'W', 30, style);
  };
  // Matches the 30 pixel size used both in the helper above and in the loop below; all three must
  // change together.
  const float widen = 30 * Font::kSyntheticBoldWidening;
  struct Case {
    const char* label;
    std::vector<std::pair<FontStyle, const char*>> faces;
    FontStyle asked;
    float expected;
  };
  // Taken together, the rows give the order for bold-italic: its own face, then bold as it is,
  // then italic widened, then normal widened. Widening is added only when bold was asked for and
  // the borrowed face isn't bold. A missing italic costs no width, so it takes the normal advance
  // unchanged.
  const Case cases[] = {
      {"italic borrows normal unchanged",
       {{FontStyle::Normal, kNormal}},
       FontStyle::Italic,
       single(kNormal, FontStyle::Normal)},
      {"bold-italic prefers the bold face",
       {{FontStyle::Normal, kNormal}, {FontStyle::Bold, kBold}},
       FontStyle::BoldAndItalic,
       single(kBold, FontStyle::Normal)},
      {"bold-italic then widens the italic face",
       {{FontStyle::Normal, kNormal}, {FontStyle::Italic, kItalic}},
       FontStyle::BoldAndItalic,
       single(kItalic, FontStyle::Normal) + widen},
      {"bold-italic last widens normal",
       {{FontStyle::Normal, kNormal}},
       FontStyle::BoldAndItalic,
       single(kNormal, FontStyle::Normal) + widen},
      {"bold-italic uses its own face",
       {{FontStyle::Normal, kNormal}, {FontStyle::BoldAndItalic, kBoldItalic}},
       FontStyle::BoldAndItalic,
       single(kBoldItalic, FontStyle::Normal)},
      {"normal without a normal face takes bold as is",
       {{FontStyle::Bold, kBold}},
       FontStyle::Normal,
       single(kBold, FontStyle::Normal)},
      {"bold without normal or bold widens italic",
       {{FontStyle::Italic, kItalic}},
       FontStyle::Bold,
       single(kItalic, FontStyle::Normal) + widen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto font = std::make_shared<Font>();
    // ASSERT works here because the test body returns void, and a face that failed to load would
    // make the width below meaningless.
    for (auto& [style, file] : c.faces) ASSERT_EQ(font->AddFace(style, DejaVu(file)), "");
    EXPECT_FLOAT_EQ(font->GetCharacterAdvance(U'W', 30, c.asked), c.expected);
  }
}

TEST(FontTest, AFontWithoutFacesStillAnswers) {
  Font font;
  // With no face to measure, the advance is half the requested size, 10 for 20, while the line
  // height is zero.
  EXPECT_EQ(font.GetCharacterAdvance(U'A', 20), 10.0f);
  EXPECT_FALSE(font.HasCharacter(U'A'));
  EXPECT_EQ(font.LineHeight(20), 0.0f);
}

TEST(FontTest, ARejectedFaceLeavesTheFontAsItWas) {
  auto font = SansWith({{FontStyle::Normal, "DejaVuSans.ttf"}});
  float before = font->GetCharacterAdvance(U'W', 16);
  // 64 bytes are more than the 12-byte header needs, so the rejection comes from the content and
  // not from the length.
  EXPECT_EQ(font->AddFace(FontStyle::Normal, ByteVector(64, 0xAB)), "not a TrueType font");
  // Exact equality shows that the earlier face still answers: the new bytes must be checked before
  // they replace anything.
  EXPECT_EQ(font->GetCharacterAdvance(U'W', 16), before);
  EXPECT_TRUE(font->HasFace(FontStyle::Normal));
}

// ---- Hand-built fonts: exact metrics and the checks that keep the TrueType reader in bounds ----

TEST(FontTest, HandBuiltFontGivesExactMetrics) {
  auto decoded = DecodeFont(BuildFont(SmallFontTables()));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const Font& font = *decoded.asset;
  EXPECT_FLOAT_EQ(font.GetCharacterAdvance(U'A', 10), 5.0f);  // glyph 1: 500 of 1000 units
  EXPECT_FLOAT_EQ(font.GetCharacterAdvance(U'B', 10), 3.0f);  // unmapped: .notdef, 300 units
  // At 10 pixels and 1000 units per em, one unit is 0.01 pixel: 800, -200 and 100 become 8, -2 and
  // 1, and the height is 8 + 2 + 1 = 11.
  FontMetrics m = font.GetMetrics(10);
  EXPECT_FLOAT_EQ(m.ascent, 8.0f);
  EXPECT_FLOAT_EQ(m.descent, -2.0f);
  EXPECT_FLOAT_EQ(m.lineGap, 1.0f);
  EXPECT_FLOAT_EQ(m.lineHeight, 11.0f);
}

TEST(FontTest, CharacterMapsOfEachKindResolve) {
  struct Case {
    const char* label;
    std::vector<CmapRecord> records;
  };
  // Format 12: 'A'..'B' -> glyphs 1..2.
  ByteVector format12;
  // The length of 28 is a 16-byte header plus one 12-byte group.
  PutBe16(format12, 12), PutBe16(format12, 0), PutBe32(format12, 28), PutBe32(format12, 0),
      PutBe32(format12, 1);
  // The group holds first code, last code and first glyph, so 'B' resolves to 1 + ('B' - 'A') = 2.
  PutBe32(format12, 'A'), PutBe32(format12, 'B'), PutBe32(format12, 1);
  // Format 6: first code 'A', two entries.
  ByteVector format6;
  // The length of 14 is a 10-byte header plus two 2-byte glyph numbers.
  PutBe16(format6, 6), PutBe16(format6, 14), PutBe16(format6, 0), PutBe16(format6, 'A'), PutBe16(format6, 2);
  PutBe16(format6, 1), PutBe16(format6, 2);
  // Format 4 through the glyph array, and with wrong binary-search fields.
  ByteVector viaGlyphArray = CmapFormat4({{'A', 'B', 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {1, 2});
  // The last argument makes searchRange 0xFFFE and sets the other two search fields to 0xFFFF, so
  // a lookup that trusted them would go astray; the right glyphs must still be found.
  ByteVector badSearch = CmapFormat4({{'A', 'B', int16_t(1 - 'A')}, {0xFFFF, 0xFFFF, 1}}, {}, 0xFFFE);
  // The delta is 1 - 65 = -64, which takes 'A' (65) to glyph 1 and 'B' (66) to glyph 2.
  ByteVector bmp = CmapFormat4({{'A', 'B', int16_t(1 - 'A')}, {0xFFFF, 0xFFFF, 1}});
  ByteVector variations = {0, 14, 0, 0, 0, 10, 0, 0, 0, 0};  // format 14: must never be searched
  // The last row lists the BMP map first, with a range offset far past the end of the file. The
  // font must still load and use the format 12 map, so neither the order of the records nor the
  // bad map may decide the outcome.
  const Case cases[] = {
      {"format 12", {{3, 10, format12}}},
      {"format 6 on the Unicode platform", {{0, 3, format6}}},
      {"format 4 via the glyph array", {{3, 1, viaGlyphArray}}},
      {"format 4 with wrong search fields", {{3, 1, badSearch}}},
      {"a variation-sequence map next to the real one", {{0, 5, variations}, {3, 1, bmp}}},
      {"full Unicode preferred over a broken BMP map",
       {{3, 1, CmapFormat4({{'A', 'A', 0, 0x7000}, {0xFFFF, 0xFFFF, 1}})}, {3, 10, format12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TableSet tables = SmallFontTables();
    // Only the character map is swapped; the small font already carries an advance for glyph 2,
    // which its own map never reaches.
    tables["cmap"] = Cmap(c.records);
    auto decoded = DecodeFont(BuildFont(tables));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    // Glyphs 1 and 2 are 500 and 700 units wide, giving 5 and 7 at 10 pixels. 'C' lies just past
    // the mapped range and falls back to glyph 0 at 3.
    EXPECT_FLOAT_EQ(decoded.asset->GetCharacterAdvance(U'A', 10), 5.0f);
    EXPECT_FLOAT_EQ(decoded.asset->GetCharacterAdvance(U'B', 10), 7.0f);
    EXPECT_FLOAT_EQ(decoded.asset->GetCharacterAdvance(U'C', 10), 3.0f);
  }
}

TEST(FontTest, GlyphsBeyondTheFontsCountAreMissing) {
  TableSet tables = SmallFontTables();
  // The delta wraps in 16 bits, and adding 65 modulo 65536 gives glyph 40000, while the font
  // declares only 3 glyphs.
  tables["cmap"] = Cmap({{3, 1, CmapFormat4({{'A', 'A', int16_t(40000 - 'A')}, {0xFFFF, 0xFFFF, 1}})}});
  auto decoded = DecodeFont(BuildFont(tables));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  EXPECT_FALSE(decoded.asset->HasCharacter(U'A'));
  EXPECT_FLOAT_EQ(decoded.asset->GetCharacterAdvance(U'A', 10), 3.0f);
}

TEST(FontTest, CorruptFontsGiveTheirReason) {
  // Each broken font differs from the good one in a single table, so the error can be traced to
  // that table.
  auto with = [](const std::string& tag, ByteVector table) {
    TableSet t = SmallFontTables();
    t[tag] = std::move(table);
    return BuildFont(t);
  };
  auto without = [](const std::string& tag) {
    TableSet t = SmallFontTables();
    t.erase(tag);
    return BuildFont(t);
  };
  const ByteVector good = BuildFont(SmallFontTables());
  ByteVector manyTables = good;
  // Byte 4 is the high byte of the big-endian table count, so the directory outgrows the file
  // while the tables themselves stay intact.
  manyTables[4] = 0x0F;  // 3840 directory entries in a small file
  ByteVector collection;
  // The single font in this collection is said to start at 1 MiB, in a file of 16 bytes.
  PutTag(collection, "ttcf"), PutBe32(collection, 0x00010000), PutBe32(collection, 1),
      PutBe32(collection, 1 << 20);
  ByteVector cmapHeaderOnly;
  PutBe16(cmapHeaderOnly, 0), PutBe16(cmapHeaderOnly, 5000);
  ByteVector format2 = {0, 2, 0, 8, 0, 0, 0, 0};
  ByteVector cutFormat4 = CmapFormat4({{'A', 'A', 0}, {0xFFFF, 0xFFFF, 1}});
  // Byte 6 is the high byte of the doubled segment count, so 4 becomes 0x7F04 while the subtable
  // keeps its real size.
  cutFormat4[6] = 0x7F;  // claims 16000 segments
  struct Case {
    const char* label;
    ByteVector file;
    std::string error;
  };
  // Positions follow from the layout: 12 header bytes and seven 16-byte entries put the first
  // table, cmap, at 124. It is 44 bytes long, so a cut at 150 leaves the directory whole and
  // splits cmap. The head table starts at 172, and 172 + 0xFFFFFFFF wraps to 171 in 32 bits, so
  // the length row also catches a bounds check that adds without care. Fifty long metrics need 200
  // bytes, but hmtx holds 12.
  const Case cases[] = {
      {"empty", {}, "truncated font header"},
      {"cut inside the header", ByteVector(good.begin(), good.begin() + 8), "truncated font header"},
      {"not a font", ByteVector(64, 'x'), "not a TrueType font"},
      {"PostScript outlines", BuildFont(SmallFontTables(), 0x4F54544F),
       "PostScript-outline (CFF) fonts are not supported"},
      {"directory larger than the file", manyTables, "truncated table directory"},
      {"collection pointing outside", collection, "font collection points outside the file"},
      {"cut inside the tables", ByteVector(good.begin(), good.begin() + 150),
       "cmap table is truncated or outside the file"},
      {"table offset past the end", BuildFont(SmallFontTables(), 0x00010000, {}, {{"hmtx", 0x7FFFFFF0}}),
       "hmtx table is truncated or outside the file"},
      {"table length past the end", BuildFont(SmallFontTables(), 0x00010000, {{"head", 0xFFFFFFFF}}),
       "head table is truncated or outside the file"},
      {"head too short", with("head", ByteVector(20, 0)), "head table is truncated or outside the file"},
      {"no glyf", without("glyf"), "no glyf table (only TrueType outlines are supported)"},
      {"no hhea", without("hhea"), "no hhea table"},
      {"no cmap", without("cmap"), "no cmap table"},
      {"units per em zero", with("head", Head(0)), "units per em 0 out of range"},
      {"no long metrics", with("hhea", Hhea(800, -200, 0, 0)), "hmtx table is truncated"},
      {"more long metrics than hmtx holds", with("hhea", Hhea(800, -200, 0, 50)), "hmtx table is truncated"},
      {"no glyphs", with("maxp", Maxp(0)), "font has no glyphs"},
      {"cmap claims 5000 subtables", with("cmap", cmapHeaderOnly), "cmap table is truncated"},
      {"subtable outside the file", with("cmap", Cmap({{3, 1, {}, 0x10000000}})),
       "character map outside the file"},
      {"format 4 claims more segments than it has", with("cmap", Cmap({{3, 1, cutFormat4}})),
       "truncated character map"},
      {"format 4 segment indexes past the end",
       with("cmap", Cmap({{3, 1, CmapFormat4({{'A', 'Z', 0, 0x7000}, {0xFFFF, 0xFFFF, 1}})}})),
       "character map segment 0 points outside the file"},
      {"format 4 without segments", with("cmap", Cmap({{3, 1, CmapFormat4({})}})),
       "character map has no segments"},
      {"only an unsupported map format", with("cmap", Cmap({{3, 1, format2}})),
       "unsupported character map format 2"},
      {"only a Macintosh map", with("cmap", Cmap({{1, 0, CmapFormat4({{0xFFFF, 0xFFFF, 1}})}})),
       "no Unicode character map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeFont(c.file);
    EXPECT_FALSE(decoded.ok());
    // The whole text is compared, so rewording a reader message means updating its row here.
    EXPECT_EQ(decoded.error, c.error);
  }
}

// Damage anywhere in a real font's header, directory and character map must end in a font that
// answers or an error; the sanitizers catch any read outside the buffer.
TEST(FontTest, DamagedRealFontsNeverReadOutOfBounds) {
  const ByteVector good = DejaVu("DejaVuSans.ttf");
  // The probe mixes mapped characters with an absent ideograph, the last 16-bit code, where a
  // format 4 map ends, and one code beyond 16 bits.
  const std::u32string probe = U"AWi é\u4E00\uFFFF\U0001F600";
  auto exercise = [&](const ByteVector& file) {
    auto decoded = DecodeFont(file);
    // Exactly one of the two must hold: a font with no error text, or no font and a reason.
    ASSERT_NE(decoded.ok(), !decoded.error.empty());
    if (!decoded.ok()) return;
    for (char32_t ch : probe) {
      // Asking for bold-italic also sends the damaged face through the style fallback.
      float advance = decoded.asset->GetCharacterAdvance(ch, 16, FontStyle::BoldAndItalic);
      EXPECT_GE(advance, 0.0f);
    }
    decoded.asset->GetMetrics(16);
  };
  // 11 and 12 fall on either side of the complete header, and the last cut loses a single byte.
  for (size_t cut : {size_t(0), size_t(11), size_t(12), size_t(100), size_t(300), size_t(5000),
                     good.size() / 2, good.size() - 1})
    exercise(ByteVector(good.begin(), good.begin() + std::ptrdiff_t(cut)));
  // The directory, then a stride through the rest (the character map included).
  uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The first 200 rounds hit every even offset from 0 to 398, where the high bytes of the 16-bit
    // header fields lie, so counts change by a lot. Later rounds pick offsets across the whole
    // file, dropping the seed's low bits because they repeat soonest.
    size_t at = i < 200 ? size_t(i) * 2 : (seed >> 8) % good.size();
    ByteVector file = good;
    // The mask always has its top bit set, so the byte is sure to change. Each round starts from a
    // fresh copy, which keeps the damage to one byte.
    file[at] ^= uint8_t(0x80 | (seed & 0x7F));
    exercise(file);
  }
}

}  // namespace
}  // namespace engine
