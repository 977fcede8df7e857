/*
 * Checks the text form of a plugin call: strings quoted and escaped, false as False, no arguments
 * as empty parentheses.
 */
#include "engine/platform/device_plugin.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PluginCallText, QuotesAndEscapesStringsSoALogLineStaysOneLine) {
  EXPECT_EQ(PluginCallText("C", "m", {}), "C.m()");
  EXPECT_EQ(PluginCallText("C", "m", {std::string("a \"b\"\\\n\x01"), false, -3}),
            "C.m(\"a \\\"b\\\"\\\\\\n\\x01\", False, -3)");
}

}  // namespace
}  // namespace engine
