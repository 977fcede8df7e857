/*
 * Drives DecodeAsset from end to end: a path, an extension and raw bytes go in, and either an
 * asset or an error text comes out. A table of good inputs checks kind, path and name, and a
 * second test casts to the concrete types and reads their content. The remaining tests cover exact
 * error texts, junk bytes for the binary formats, and the list of known extensions. Most inputs
 * are built in memory, but the Ogg fixture and the system font must be present on disk.
 */
#include "engine/assets/decode.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/assets/audio_clip.h"
#include "engine/assets/font.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "tests/engine/assets/asset_test_files.h"

namespace engine {
namespace {

using namespace engine::testing;

// Encodes one RGBA pixel whose four channels all differ, so a swapped or dropped channel shows
// when the decoded pixel is compared.
ByteVector TinyPng() {
  ByteVector out;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appending keeps the result whole however many times the writer calls back.
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<ByteVector*>(context)->insert(static_cast<ByteVector*>(context)->end(), bytes,
                                                  bytes + size);
      },
      &out, 1, 1, 4, pixel, 4);
  return out;
}

TEST(DecodeAssetTest, EachExtensionGivesItsAssetKindNamedByItsPath) {
  const ByteVector wav = MakeWav({1, 1, 8000, 16}, ByteVector(8));
  struct Case {
    std::string path, extension;
    ByteVector bytes;
    std::string typeName, name;
  };
  const Case cases[] = {
      {"Texts/Credits", "txt", {'h', 'i'}, "TextAsset", "Credits"},
      {"Data/targets", ".xml", {'<', 'a', '/', '>'}, "TextAsset", "targets"},
      {"Data/config", "JSON", {'{', '}'}, "TextAsset", "config"},
      {"Data/blob", "bytes", {0, 1, 2}, "TextAsset", "blob"},
      {"Audio/Music/forest", "wav", wav, "AudioClip", "forest"},
      {"Audio/river", ".WAV", wav, "AudioClip", "river"},
      {"Audio/page1", "ogg", ReadFile(FixturePath("tone_440hz_mono.ogg")), "AudioClip", "page1"},
      {"Images/cover", "png", TinyPng(), "Texture2D", "cover"},
      {"Images/photo", "jpeg", TinyPng(), "Texture2D", "photo"},  // content decides, not the name
      {"Fonts/DejaVuSans", "ttf", ReadFile(kDejaVuDir + "DejaVuSans.ttf"), "Font", "DejaVuSans"},
      {"toplevel", "txt", {}, "TextAsset", "toplevel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.extension);
    AssetResult result = DecodeAsset(c.path, c.extension, c.bytes);
    // ASSERT stops here on failure because the lines below dereference the asset; the message
    // carries the decoder's own reason.
    ASSERT_TRUE(result.asset) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.asset->TypeName(), c.typeName);
    EXPECT_EQ(result.asset->path(), c.path);
    EXPECT_EQ(result.asset->name(), c.name);
  }
}

TEST(DecodeAssetTest, DecodedContentMatchesTheKind) {
  // The first three bytes are the UTF-8 byte order mark: bytes() keeps all 4, while text() drops
  // the mark and leaves one character.
  auto text = std::dynamic_pointer_cast<TextAsset>(DecodeAsset("a", "bytes", {0xEF, 0xBB, 0xBF, 'x'}).asset);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->bytes().size(), 4u);
  EXPECT_EQ(text->text(), "x");
  // At 8 bits and 2 channels a frame takes 2 bytes, so the two data bytes make one frame.
  auto clip = std::dynamic_pointer_cast<AudioClip>(
      DecodeAsset("a", "wav", MakeWav({1, 2, 100, 8}, {128, 255})).asset);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->sampleCount(), 1u);
  auto texture = std::dynamic_pointer_cast<Texture2D>(DecodeAsset("a", "png", TinyPng()).asset);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetPixel(0, 0), Color32(1, 2, 3, 4));
  auto font = std::dynamic_pointer_cast<Font>(DecodeAsset("a", "ttf", BuildFont(SmallFontTables())).asset);
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->HasFace(FontStyle::Normal));
}

TEST(DecodeAssetTest, ErrorsNameTheFileAndWhatIsWrong) {
  struct Case {
    std::string path, extension;
    ByteVector bytes;
    std::string error;
  };
  // Each message starts with the path and the extension as the caller spelled it, with a dot added
  // if it had none. The unsupported-type text quotes the extension in lower case instead, so
  // '.EXE' appears as 'Stuff/thing.EXE' and then as '.exe'.
  const Case cases[] = {
      {"Audio/forest", "wav",
       RiffWriter().Chunk("fmt ", FmtBody({})).Chunk("data", ByteVector(4), 100).Bytes(),
       "Audio/forest.wav: truncated data chunk: header says 100 bytes, 4 present"},
      {"Audio/forest", ".Wav", {}, "Audio/forest.Wav: truncated RIFF header (0 bytes)"},
      {"Audio/page2", "ogg", {'n', 'o', 'p', 'e'}, "Audio/page2.ogg: not an Ogg file"},
      {"Images/cover", "png", {'G', 'I', 'F', '8'}, "Images/cover.png: not a PNG or JPEG image"},
      {"Images/cover", "jpg", {}, "Images/cover.jpg: not a PNG or JPEG image"},
      {"Fonts/Broken", "ttf", ByteVector(40, 0), "Fonts/Broken.ttf: not a TrueType font"},
      {"Pages/Forest", "yaml", {'n'}, "Pages/Forest.yaml: unsupported asset file type '.yaml'"},
      {"Stuff/thing", ".EXE", {}, "Stuff/thing.EXE: unsupported asset file type '.exe'"},
      {"Stuff/thing", "", {}, "Stuff/thing: no file extension, so no asset kind"},
      {"Stuff/thing", ".", {}, "Stuff/thing: no file extension, so no asset kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    AssetResult result = DecodeAsset(c.path, c.extension, c.bytes);
    EXPECT_FALSE(result.asset);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(DecodeAssetTest, GarbageOfAnyKindIsAnErrorForEveryBinaryExtension) {
  uint32_t seed = 7;
  ByteVector noise(4096);
  // The fixed seed gives the same noise on every run. Each byte comes from bits 16 to 23, since
  // the low bits of such a generator repeat quickly.
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  const ByteVector inputs[] = {{}, {0}, ByteVector(4096, 0xFF), ByteVector(4096, 0), noise};
  for (const char* extension : {"wav", "ogg", "png", "jpg", "ttf"})
    for (const ByteVector& bytes : inputs) {
      SCOPED_TRACE(std::string(extension) + " of " + std::to_string(bytes.size()) + " bytes");
      AssetResult result = DecodeAsset("Junk/file", extension, bytes);
      EXPECT_FALSE(result.asset);
      std::string prefix = std::string("Junk/file.") + extension + ": ";
      EXPECT_EQ(result.error.substr(0, prefix.size()), prefix);
      // Being longer than the prefix means that a reason follows the file name; its wording is
      // left open here.
      EXPECT_GT(result.error.size(), prefix.size());
    }
}

TEST(DecodeAssetTest, KnowsWhichExtensionsAreAssets) {
  for (const char* known : {"txt", ".xml", "json", "bytes", "WAV", "ogg", "png", ".jpg", "jpeg", "ttf"})
    EXPECT_TRUE(IsAssetExtension(known)) << known;
  // The 'pngx' entry shows that the whole extension has to match, not just its start.
  for (const char* unknown : {"yaml", "", ".", "exe", "pngx", "otf"})
    EXPECT_FALSE(IsAssetExtension(unknown)) << unknown;
}

}  // namespace
}  // namespace engine
