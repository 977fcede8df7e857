/*
 * Checks against a 100-byte answer which lists of requested ranges are turned into byte positions
 * and which are refused as a whole with nullopt. In a request, -1 as the end means up to the last
 * byte, and -1 as the start makes the other number a count from the end.
 */
#include "tools/serve/byte_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace serve {
namespace {

TEST(SatisfiableRanges, FewDisjointRangesWithinTheAnswerAreServedTheRestRefused) {
  struct Case {
    const char* what;
    std::vector<RequestedRange> requested;
    std::optional<std::vector<ByteRange>> served;
  };
  std::vector<RequestedRange> many(2000, {0, 31});
  const Case cases[] = {
      {"one", {{0, 9}}, std::vector<ByteRange>{{0, 9}}},
      {"open end", {{90, -1}}, std::vector<ByteRange>{{90, 99}}},
      {"end past the size is cut", {{10, 5000}}, std::vector<ByteRange>{{10, 99}}},
      {"suffix", {{-1, 30}}, std::vector<ByteRange>{{70, 99}}},
      {"suffix longer than the answer", {{-1, 500}}, std::vector<ByteRange>{{0, 99}}},
      {"four disjoint, order kept", {{50, 59}, {0, 9}, {20, 29}, {90, 99}},
       std::vector<ByteRange>{{50, 59}, {0, 9}, {20, 29}, {90, 99}}},
      {"five", {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {12, 13}}, std::nullopt},
      {"2000 copies", many, std::nullopt},
      {"overlapping", {{0, 50}, {50, 60}}, std::nullopt},
      {"same twice", {{0, 9}, {0, 9}}, std::nullopt},
      {"suffix over a range", {{90, 95}, {-1, 5}}, std::nullopt},
      {"starts at the end", {{100, -1}}, std::nullopt},
      {"empty suffix", {{-1, 0}}, std::nullopt},
      {"backwards", {{9, 2}}, std::nullopt},
  };
  // Both ends are inclusive, so the bytes run from 0 to 99. The suffix {-1, 30} starts at 100 - 30
  // = 70, and {-1, 5} gives 95 to 99, which meets {90, 95} at byte 95 and is refused.
  for (const Case& c : cases) EXPECT_EQ(SatisfiableRanges(c.requested, 100), c.served) << c.what;
  EXPECT_EQ(SatisfiableRanges({{0, 0}}, 0), std::nullopt);  // an empty answer has no byte to give
}

}  // namespace
}  // namespace serve
