/*
 * Checks that DecodeTextAsset strips one leading UTF-8 byte order mark from the text while keeping
 * the bytes exact, and that an asset made from a string exposes it as bytes.
 */
#include "engine/assets/text_asset.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(TextAssetTest, TextDropsOnlyALeadingUtf8ByteOrderMarkWhileBytesStayExact) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::string text;
  };
  // The embedded NUL needs the explicit length of 4, or the string would end after "a". The
  // literal is split because "\xFFb" would be read as one longer hex escape.
  const Case cases[] = {
      {"plain", {'h', 'i'}, "hi"},
      {"bom", {0xEF, 0xBB, 0xBF, '{', '}'}, "{}"},
      {"bom only", {0xEF, 0xBB, 0xBF}, ""},
      {"bom later is content", {'a', 0xEF, 0xBB, 0xBF}, "a\xEF\xBB\xBF"},
      {"partial bom is content", {0xEF, 0xBB}, "\xEF\xBB"},
      {"embedded nul and invalid utf-8 kept",
       {'a', 0x00, 0xFF, 'b'},
       std::string("a\0\xFF"
                   "b",
                   4)},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoded = DecodeTextAsset(c.bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.asset->text(), c.text);
    EXPECT_EQ(decoded.asset->bytes(), c.bytes);
    EXPECT_EQ(decoded.asset->TypeName(), "TextAsset");
  }
}

TEST(TextAssetTest, MadeFromTextKeepsTheTextAsBytes) {
  TextAsset asset(std::string_view("line one\nline two"));
  EXPECT_EQ(asset.text(), "line one\nline two");
  // 8 characters, a newline and 8 more make 17, so no terminator is counted.
  EXPECT_EQ(asset.bytes().size(), 17u);
}

}  // namespace
}  // namespace engine
