/*
 * Checks the parser that turns status words into ArTrackableStatus values, and its refusal of
 * unknown or empty text.
 */
#include "engine/platform/ar/ar_types.h"

#include <gtest/gtest.h>

#include <utility>

namespace engine {
namespace {

TEST(ParseArTrackableStatus, TakesScriptWordsAndMemberNames) {
  const std::pair<const char*, ArTrackableStatus> cases[] = {
      {"noPose", ArTrackableStatus::NoPose},     {"limited", ArTrackableStatus::Limited},
      {"detected", ArTrackableStatus::Detected}, {"tracked", ArTrackableStatus::Tracked},
      {"Tracked", ArTrackableStatus::Tracked},   {"extendedTracked", ArTrackableStatus::ExtendedTracked},
  };
  for (const auto& [text, status] : cases) {
    ArTrackableStatus parsed = ArTrackableStatus::Limited;
    EXPECT_TRUE(ParseArTrackableStatus(text, parsed)) << text;
    EXPECT_EQ(parsed, status) << text;
  }
  // Limited is a status neither refused text names, so finding it afterwards shows that a failed
  // parse leaves the output alone instead of resetting it to a default.
  ArTrackableStatus untouched = ArTrackableStatus::Limited;
  EXPECT_FALSE(ParseArTrackableStatus("lost", untouched));
  EXPECT_FALSE(ParseArTrackableStatus("", untouched));
  EXPECT_EQ(untouched, ArTrackableStatus::Limited);
}

}  // namespace
}  // namespace engine
