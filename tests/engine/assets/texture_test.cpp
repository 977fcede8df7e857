/*
 * Builds small PNG and JPEG files in memory with stb_image_write, decodes them with DecodeImage
 * and compares pixels, sizes and error texts; committed fixtures add damage that is awkward to
 * build by hand. Source pixels are given top row first while Texture2D counts rows from the
 * bottom, so expected positions are flipped vertically. Refusals are mostly compared by the start
 * of the message, which leaves the decoder's detailed reason free to vary. The last tests use
 * Texture2D and Sprite directly, for pixel access, buffer sizes and the geometry of a sprite's
 * rect and pivot.
 */
#include "engine/assets/texture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "tests/engine/assets/asset_test_files.h"

namespace engine {
namespace {

using namespace engine::testing;

// Write callback for stb, which may deliver one file in several pieces; adding each to the end of
// the vector behind `context` keeps them in order.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<ByteVector*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// `pixels` top row first, as image files store them.
ByteVector Png(int width, int height, int components, const ByteVector& pixels) {
  ByteVector out;
  // The last argument is the row stride in bytes. Rows are packed without padding, so `pixels`
  // must hold width x height x components bytes.
  EXPECT_TRUE(
      stbi_write_png_to_func(Append, &out, width, height, components, pixels.data(), width * components));
  return out;
}

ByteVector Jpeg(int width, int height, const ByteVector& rgb, int quality = 95) {
  ByteVector out;
  EXPECT_TRUE(stbi_write_jpg_to_func(Append, &out, width, height, 3, rgb.data(), quality));
  return out;
}

// Allows each channel to be off by `tolerance` on its own; the differences are not summed.
void ExpectNear(Color32 actual, Color32 expected, int tolerance) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

TEST(TextureTest, PngDecodesEveryPixelWithRowsBottomUp) {
  // 3 x 2, top row red, green, blue; bottom row half-transparent white, clear, black.
  const ByteVector file = Png(3, 2, 4, {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,  //
                                        255, 255, 255, 128, 0, 0,   0, 0,   0, 0, 0,   255});
  auto decoded = DecodeImage(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  const Texture2D& t = *decoded.asset;
  ASSERT_EQ(t.width(), 3);
  ASSERT_EQ(t.height(), 2);
  ASSERT_EQ(t.pixels().size(), 24u);
  // Row r of the file ends up at y = height - 1 - r, so the file's first row is read at y = 1 and
  // its second at y = 0.
  EXPECT_EQ(t.GetPixel(0, 1), Color32(255, 0, 0, 255));
  EXPECT_EQ(t.GetPixel(1, 1), Color32(0, 255, 0, 255));
  EXPECT_EQ(t.GetPixel(2, 1), Color32(0, 0, 255, 255));
  EXPECT_EQ(t.GetPixel(0, 0), Color32(255, 255, 255, 128));
  EXPECT_EQ(t.GetPixel(1, 0), Color32(0, 0, 0, 0));
  EXPECT_EQ(t.GetPixel(2, 0), Color32(0, 0, 0, 255));
  // The raw buffer starts with the bottom row.
  EXPECT_EQ(ByteVector(t.pixels().begin(), t.pixels().begin() + 4), (ByteVector{255, 255, 255, 128}));
}

// A single grey value is copied to red, green and blue, and images without alpha get 255, so later
// code can rely on four bytes per pixel.
TEST(TextureTest, GreyAndRgbImagesExpandToOpaqueRgba) {
  auto grey = DecodeImage(Png(2, 1, 1, {10, 200}));
  ASSERT_TRUE(grey.ok()) << grey.error;
  EXPECT_EQ(grey.asset->GetPixel(0, 0), Color32(10, 10, 10, 255));
  EXPECT_EQ(grey.asset->GetPixel(1, 0), Color32(200, 200, 200, 255));
  auto rgb = DecodeImage(Png(1, 1, 3, {1, 2, 3}));
  ASSERT_TRUE(rgb.ok()) << rgb.error;
  EXPECT_EQ(rgb.asset->GetPixel(0, 0), Color32(1, 2, 3, 255));
}

TEST(TextureTest, JpegDecodesToTheColoursWithinLossyTolerance) {
  // 16 x 16: top half red, bottom half blue.
  ByteVector rgb;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool top = y < 8;
      rgb.insert(rgb.end(), {uint8_t(top ? 230 : 20), 20, uint8_t(top ? 20 : 230)});
    }
  auto decoded = DecodeImage(Jpeg(16, 16, rgb));
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  ASSERT_EQ(decoded.asset->width(), 16);
  ASSERT_EQ(decoded.asset->height(), 16);
  // y = 12 counts from the bottom and is file row 15 - 12 = 3, in the red half; y = 3 is file row
  // 12, in the blue half. Both are well away from the colour edge, where lossy coding would blur
  // the result.
  ExpectNear(decoded.asset->GetPixel(4, 12), Color32(230, 20, 20, 255), 12);
  ExpectNear(decoded.asset->GetPixel(4, 3), Color32(20, 20, 230, 255), 12);
}

// Puts a width and height into a PNG's IHDR, leaving its CRC stale: the size is judged from the
// header before the chunk is checked.
ByteVector WithPngSize(ByteVector png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
    // 4-byte type, and the height follows at 20. PNG stores both high byte first: 100000 becomes
    // 00 01 86 A0.
    png[16 + i] = uint8_t(width >> (24 - 8 * i));
    png[20 + i] = uint8_t(height >> (24 - 8 * i));
  }
  return png;
}

TEST(TextureTest, CorruptOrOversizedImagesGiveTheirReason) {
  const ByteVector png = Png(4, 4, 4, ByteVector(64, 90));
  const ByteVector jpeg = Jpeg(8, 8, ByteVector(192, 90));
  ByteVector pngGarbage(png.begin(), png.begin() + 8);
  pngGarbage.resize(100, 0x33);
  // 8 signature bytes plus an IHDR chunk of 4 length, 4 type, 13 body and 4 CRC bytes make 33.
  ByteVector pngNoData(png.begin(), png.begin() + 33);  // signature and IHDR only
  // These three bytes are enough for the file to be taken as a JPEG, so the filler behind them has
  // to fail as a bad header and not as an unknown format.
  ByteVector jpegGarbage = {0xFF, 0xD8, 0xFF};
  jpegGarbage.resize(100, 0x33);
  struct Case {
    const char* label;
    ByteVector file;
    std::string error;
  };
  // 20000 x 1 has few pixels, so only a limit on the side can refuse it, while 9000 x 9000 comes
  // to 81 million pixels. The 4294967295 case also shows that the width must be kept unsigned: as
  // a signed 32-bit number it would be -1.
  const Case cases[] = {
      {"empty", {}, "not a PNG or JPEG image"},
      {"GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG or JPEG image"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "not a PNG or JPEG image"},
      {"cut inside the signature", ByteVector(png.begin(), png.begin() + 5), "not a PNG or JPEG image"},
      {"garbage after the PNG signature", pngGarbage, "corrupt PNG header (no IHDR chunk first)"},
      {"PNG cut inside IHDR", ByteVector(png.begin(), png.begin() + 20), "corrupt PNG header (truncated)"},
      {"PNG with no image data", pngNoData, "corrupt PNG data ("},
      {"PNG claiming 100000 x 100000", WithPngSize(png, 100000, 100000),
       "image of 100000 x 100000 pixels is too large"},
      {"PNG wider than the side limit", WithPngSize(png, 20000, 1), "image of 20000 x 1 pixels is too large"},
      {"PNG over the pixel limit", WithPngSize(png, 9000, 9000), "image of 9000 x 9000 pixels is too large"},
      {"PNG of zero width", WithPngSize(png, 0, 4), "corrupt PNG header (zero width or height)"},
      {"PNG claiming 4 G on a side", WithPngSize(png, 0xFFFFFFFF, 1),
       "image of 4294967295 x 1 pixels is too large"},
      {"garbage after the JPEG marker", jpegGarbage, "corrupt JPEG header"},
      {"JPEG cut after its markers", ByteVector(jpeg.begin(), jpeg.begin() + 3), "corrupt JPEG header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeImage(c.file);
    EXPECT_FALSE(decoded.ok());
    // Compares only as many characters as the case gives. "corrupt PNG data (" stops at the
    // bracket, so any reason may follow it.
    EXPECT_EQ(decoded.error.substr(0, c.error.size()), c.error) << decoded.error;
  }
}

TEST(TextureTest, TruncationsAndDamageNeverReadOutOfBounds) {
  // The buffers match the sizes: 5 x 3 x 4 = 60 bytes for the PNG and 9 x 7 x 3 = 189 for the
  // JPEG.
  for (const ByteVector& good : {Png(5, 3, 4, ByteVector(60, 7)), Jpeg(9, 7, ByteVector(189, 100))}) {
    for (size_t cut = 0; cut < good.size(); ++cut) {
      auto decoded = DecodeImage(ByteVector(good.begin(), good.begin() + std::ptrdiff_t(cut)));
      // The two sides must differ, which means success without an error text or failure with one.
      // Success is allowed, since a cut or a changed byte need not spoil the picture.
      EXPECT_NE(decoded.ok(), !decoded.error.empty());
    }
    for (size_t at = 0; at < good.size(); ++at) {
      ByteVector file = good;
      file[at] ^= 0xA5;
      auto decoded = DecodeImage(file);
      EXPECT_NE(decoded.ok(), !decoded.error.empty());
      if (decoded.ok()) {
        // Damage to the header can change the size and still decode, so the buffer is checked
        // against the size the texture now reports. Casting the first factor makes the whole
        // product size_t and keeps it from overflowing int.
        EXPECT_EQ(decoded.asset->pixels().size(),
                  size_t(decoded.asset->width()) * decoded.asset->height() * 4);
      }
    }
  }
}

// Small committed files, each damaged in one way that a decoder must survive.
TEST(TextureTest, DamagedAndOversizedFixturesAreRefusedWithTheirReason) {
  struct Case {
    const char* file;
    std::string error;
  };
  const Case cases[] = {
      {"bad/jpeg_undefined_huffman_table.jpg", "corrupt JPEG data (Huffman table 0x02 was not defined)"},
      {"bad/jpeg_oversized.jpg", "image of 60000 x 60000 pixels is too large"},
      {"bad/png_oversized.png", "image of 100000 x 100000 pixels is too large"},
      {"bad/png_corrupt_deflate.png", "corrupt PNG data (IDAT: invalid block type)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ByteVector file = ReadFile(FixturePath(c.file));
    ASSERT_FALSE(file.empty());
    auto decoded = DecodeImage(file);
    EXPECT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error.substr(0, c.error.size()), c.error) << decoded.error;
  }
}

// The chunk CRCs guard the stored bytes and are checked; the Adler-32 of the inflated stream is
// not (it would double a large picture's decode time), so a stream whose only fault is that sum
// is read.
TEST(TextureTest, ChunkCrcsAreCheckedButNotTheInflatedStreamsAdler) {
  ByteVector file = ReadFile(FixturePath("bad/png_corrupt_data.png"));  // intact CRCs, a wrong Adler-32
  ASSERT_FALSE(file.empty());
  auto decoded = DecodeImage(file);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  // The terms are the signature, the IHDR length and type, its 13-byte body, its CRC, and the IDAT
  // length and type: 41 in all. This holds only while IDAT directly follows IHDR in the fixture.
  file[8 + 8 + 13 + 4 + 8] ^= 0x01;  // the first IDAT byte: its chunk's CRC no longer matches
  decoded = DecodeImage(file);
  EXPECT_FALSE(decoded.ok());
  // Searching backwards from position 0 can only match at the very start, so this tests for the
  // prefix.
  EXPECT_EQ(decoded.error.rfind("corrupt PNG data (", 0), 0u) << decoded.error;
}

TEST(TextureTest, PixelAccessClampsReadsAndIgnoresWritesOutside) {
  Texture2D t(2, 2);
  EXPECT_EQ(t.GetPixel(0, 0), Color32(0, 0, 0, 0));
  t.SetPixel(1, 1, Color32(9, 8, 7, 6));
  t.SetPixel(2, 0, Color32(1, 1, 1, 1));
  // If this write were clamped the way reads are, it would land on (0, 0); the read at (-3, 0)
  // below expects that pixel to be still clear.
  t.SetPixel(-1, 0, Color32(1, 1, 1, 1));
  EXPECT_EQ(t.GetPixel(1, 1), Color32(9, 8, 7, 6));
  // Each coordinate is clamped by itself: (5, 7) reads (1, 1) and (-3, 0) reads (0, 0). A texture
  // without pixels has nothing to clamp to and gives clear black.
  EXPECT_EQ(t.GetPixel(5, 7), Color32(9, 8, 7, 6));
  EXPECT_EQ(t.GetPixel(-3, 0), Color32(0, 0, 0, 0));
  EXPECT_EQ(Texture2D().GetPixel(0, 0), Color32(0, 0, 0, 0));
  // A buffer of the wrong size is fitted to the stated size.
  EXPECT_EQ(Texture2D(2, 1, ByteVector(3, 255)).pixels(), (ByteVector{255, 255, 255, 0, 0, 0, 0, 0}));
  // Surplus bytes are cut, here from 12 to the 4 that one pixel needs. A negative side, as in the
  // next line, gives an empty buffer.
  EXPECT_EQ(Texture2D(1, 1, ByteVector(12, 255)).pixels().size(), 4u);
  EXPECT_EQ(Texture2D(-4, 3).pixels().size(), 0u);
}

TEST(SpriteTest, BoundsAreTheRectInWorldUnitsAroundThePivot) {
  auto texture = std::make_shared<Texture2D>(256, 128);
  struct Case {
    const char* label;
    Rect rect;
    Vector2 pivot;
    float pixelsPerUnit;
    Vector3 center, size;
  };
  // The size is the rect's size divided by pixels per unit, and the centre is (0.5 - pivot) times
  // that size. For 200 x 100 at 100 the size is 2 x 1, so pivot (0, 0) puts the centre at (1, 0.5)
  // and pivot (1, 1) at (-1, -0.5). The rect's own offset of (10, 10) must not shift it. A scale
  // of 0 or -8 falls back to 100, so 100 x 50 gives 1 x 0.5.
  const Case cases[] = {
      {"centred pivot", Rect(0, 0, 200, 100), {0.5f, 0.5f}, 100, {0, 0, 0}, {2, 1, 0}},
      {"bottom-left pivot", Rect(0, 0, 200, 100), {0, 0}, 100, {1, 0.5f, 0}, {2, 1, 0}},
      {"top-right pivot", Rect(10, 10, 200, 100), {1, 1}, 100, {-1, -0.5f, 0}, {2, 1, 0}},
      {"other scale", Rect(0, 0, 64, 32), {0.5f, 0.5f}, 32, {0, 0, 0}, {2, 1, 0}},
      {"zero pixels per unit means the default",
       Rect(0, 0, 100, 50),
       {0.5f, 0.5f},
       0,
       {0, 0, 0},
       {1, 0.5f, 0}},
      {"negative pixels per unit means the default",
       Rect(0, 0, 100, 50),
       {0.5f, 0.5f},
       -8,
       {0, 0, 0},
       {1, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sprite sprite(texture, c.rect, c.pivot, c.pixelsPerUnit);
    Bounds b = sprite.bounds();
    EXPECT_EQ(b.center, c.center);
    EXPECT_EQ(b.size(), c.size);
    EXPECT_GT(sprite.pixelsPerUnit(), 0.0f);
  }
}

TEST(SpriteTest, FromTextureCoversTheWholeImageWithDefaults) {
  auto texture = std::make_shared<Texture2D>(300, 150);
  // The sprite is expected to carry the texture's path, with the part after the last slash as its
  // name.
  texture->SetResourcePath("Images/Cover");
  auto sprite = Sprite::FromTexture(texture);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), Rect(0, 0, 300, 150));
  EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(sprite->bounds().size(), Vector3(3, 1.5f, 0));
  EXPECT_EQ(sprite->name(), "Cover");
  EXPECT_EQ(sprite->path(), "Images/Cover");
  EXPECT_EQ(sprite->TypeName(), "Sprite");
  // A null texture still yields a sprite, with an empty rect, so the result can be dereferenced.
  EXPECT_EQ(Sprite::FromTexture(nullptr)->rect(), Rect());
}

}  // namespace
}  // namespace engine
