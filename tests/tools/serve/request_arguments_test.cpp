/*
 * Checks the steps that turn a raw query string into usable values: decoding percent escapes,
 * splitting into named parameters, and deciding whether a value is a single file name. Parsing
 * uses decoding for names and values alike, and reports failure through ok() and an error text.
 * The file name check is separate and works on text that is already decoded.
 */
#include "tools/serve/request_arguments.h"

#include <gtest/gtest.h>

namespace serve {
namespace {

using namespace std::string_literals;

// A plus stays a plus and is not read as a space, so "Flenn+VR" keeps its name. Decoding works
// byte by byte: %00 gives a real NUL, and %C3%A9 gives the two bytes of one UTF-8 letter.
TEST(PercentDecode, DecodesEscapesAndKeepsPlus) {
  struct Case { std::string raw, decoded; };
  for (const Case& c : std::vector<Case>{{"FlennCube.xml", "FlennCube.xml"},
                                         {"a%2Fb", "a/b"},
                                         {"%2e%2E", ".."},
                                         {"Flenn+VR", "Flenn+VR"},
                                         {"a%20b", "a b"},
                                         {"x%00y", "x\0y"s},
                                         {"%C3%A9", "\xC3\xA9"}}) {
    std::optional<std::string> decoded = PercentDecode(c.raw);
    ASSERT_TRUE(decoded) << c.raw;
    EXPECT_EQ(*decoded, c.decoded) << c.raw;
  }
}

TEST(PercentDecode, RefusesMalformedEscapes) {
  // One bad escape spoils the whole input: the last case has a valid %2F first and still gives no
  // partial result.
  for (const char* raw : {"%", "a%", "a%2", "%zz", "%g0", "%0g", "ok%2Fand%x1"})
    EXPECT_FALSE(PercentDecode(raw)) << raw;
}

TEST(IsPlainFileName, AcceptsSingleNamesOnly) {
  // Only the exact names "." and ".." are special; dots elsewhere are ordinary.
  for (const std::string& name : {"FlennCube.xml"s, "Flenn.thumb"s, ".hidden"s, "..."s, "a..b"s,
                                  "a b"s, "PBSDK"s, "com.example.app"s})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  // Backslashes are refused as well as slashes. The s suffix keeps the NULs: without it "a\0b"
  // would shrink to "a" and be accepted.
  for (const std::string& name : {""s, "."s, ".."s, "a/b"s, "/etc"s, "../x"s, "x/"s, "a\\b"s,
                                  "\\x"s, "C:\\x"s, "a\0b"s, "\0"s})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(QueryParameters, SplitsDecodesAndSkipsEmptyPieces) {
  QueryParameters::ParseResult parsed = QueryParameters::Parse("&action=file&&arg=a%2Fb&flag&x=1=2&");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.parameters.Get("action"), "file");
  EXPECT_EQ(parsed.parameters.Get("arg"), "a/b");
  // A name without '=' is present with an empty value, which differs from the nullopt of an absent
  // one.
  EXPECT_EQ(parsed.parameters.Get("flag"), "");
  EXPECT_EQ(parsed.parameters.Get("x"), "1=2");  // split at the first '=' only
  EXPECT_EQ(parsed.parameters.Get("missing"), std::nullopt);
  // Names are decoded too: %41 is "A".
  EXPECT_EQ(QueryParameters::Parse("%41rg=v").parameters.Get("Arg"), "v");
  EXPECT_TRUE(QueryParameters::Parse("").ok());
}

TEST(QueryParameters, RepeatsMustAgree) {
  // The app repeats its device parameters after a scene restart; identical repeats are fine.
  QueryParameters::ParseResult same =
      QueryParameters::Parse("ConfName=PBSDK&PlatForm=Android&PlatForm=Android&Version=1");
  ASSERT_TRUE(same.ok()) << same.error;
  EXPECT_EQ(same.parameters.Get("PlatForm"), "Android");

  // Neither the first nor the last value wins; a disagreement fails the parse.
  QueryParameters::ParseResult conflicting = QueryParameters::Parse("arg=FlennCube.xml&arg=..");
  EXPECT_FALSE(conflicting.ok());
  EXPECT_NE(conflicting.error.find("\"arg\""), std::string::npos) << conflicting.error;
  // Two spellings of one value are the same value.
  EXPECT_TRUE(QueryParameters::Parse("arg=a.xml&arg=a%2Exml").ok());
}

TEST(QueryParameters, MalformedEscapeNamesTheParameter) {
  QueryParameters::ParseResult parsed = QueryParameters::Parse("action=file&arg=%zz");
  EXPECT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find("\"arg\""), std::string::npos) << parsed.error;
}

}  // namespace
}  // namespace serve
