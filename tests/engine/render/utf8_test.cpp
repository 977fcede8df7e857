/*
 * Checks that UTF-8 bytes decode to the right code points and that malformed input turns into
 * replacement characters, using one table of byte strings and results.
 */
#include "engine/render/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Test, DecodesValidTextAndReplacesEachBadSequenceOnce) {
  constexpr char32_t R = kReplacementCharacter;
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string expected;
  };
  // A complete sequence with a forbidden value counts once: F4 90 80 80 gives one replacement and
  // the lone F5 another. An ascii byte after a truncated sequence survives.
  for (const Case& c : std::vector<Case>{
           {"ascii", "Go left", U"Go left"},
           {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
           {"stray continuation", "a\x80z", {U'a', R, U'z'}},
           {"truncated at the end", "a\xE2\x82", {U'a', R}},
           {"truncated before ascii", "\xE2\x82z", {R, U'z'}},
           {"overlong", "\xC0\xAF\xE0\x80\xAF", {R, R, R}},
           {"surrogate", "\xED\xA0\x80", {R}},
           {"beyond U+10FFFF", "\xF4\x90\x80\x80\xF5", {R, R}},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

}  // namespace
}  // namespace engine
