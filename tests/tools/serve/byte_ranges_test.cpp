#include "tools/serve/byte_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace serve {
namespace {

using Kind = RangeAnswer::Kind;

TEST(AnswerRanges, FewRangesWithinTheAnswerAreServedTooManyOrTooLongGiveTheWhole) {
  struct Case {
    const char* what;
    std::vector<RequestedRange> requested;
    Kind kind;
    std::vector<ByteRange> served;
  };
  std::vector<RequestedRange> many(2000, {0, 31});
  const Case cases[] = {
      {"one", {{0, 9}}, Kind::kPartial, {{0, 9}}},
      {"open end", {{90, -1}}, Kind::kPartial, {{90, 99}}},
      {"end past the size is cut", {{10, 5000}}, Kind::kPartial, {{10, 99}}},
      {"suffix", {{-1, 30}}, Kind::kPartial, {{70, 99}}},
      {"suffix longer than the answer", {{-1, 500}}, Kind::kPartial, {{0, 99}}},
      {"four disjoint, order kept", {{50, 59}, {0, 9}, {20, 29}, {90, 99}}, Kind::kPartial,
       {{50, 59}, {0, 9}, {20, 29}, {90, 99}}},
      {"overlapping but shorter than the answer", {{0, 50}, {40, 60}}, Kind::kPartial, {{0, 50}, {40, 60}}},
      {"same twice", {{0, 9}, {0, 9}}, Kind::kPartial, {{0, 9}, {0, 9}}},
      {"one past the end left out", {{0, 9}, {100, 120}}, Kind::kPartial, {{0, 9}}},
      {"five", {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {12, 13}}, Kind::kWhole, {}},
      {"five, one of them past the end", {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {200, 300}}, Kind::kPartial,
       {{0, 1}, {3, 4}, {6, 7}, {9, 10}}},
      {"2000 copies", many, Kind::kWhole, {}},
      {"longer together than the answer", {{0, 60}, {40, 99}}, Kind::kWhole, {}},
      {"starts at the end", {{100, -1}}, Kind::kUnsatisfiable, {}},
      {"empty suffix", {{-1, 0}}, Kind::kUnsatisfiable, {}},
  };
  for (const Case& c : cases) {
    RangeAnswer answer = AnswerRanges(c.requested, 100);
    EXPECT_EQ(answer.kind, c.kind) << c.what;
    EXPECT_EQ(answer.ranges, c.served) << c.what;
  }
  // An empty answer: a range from 0 is the whole (empty) answer, one further on is unsatisfiable.
  EXPECT_EQ(AnswerRanges({{0, 0}}, 0).kind, Kind::kWhole);
  EXPECT_EQ(AnswerRanges({{5, -1}}, 0).kind, Kind::kUnsatisfiable);
}

TEST(CanonicalByteRanges, WellFormedSetsAreWrittenPlainlyAndTheRestIgnored) {
  struct Case {
    const char* header;
    std::optional<std::string> canonical;
  };
  const Case cases[] = {
      {"bytes=0-9", "bytes=0-9"},
      {"Bytes= 0 - 9 , 20- , -5 ", "bytes=0-9,20-,-5"},
      {"bytes=007-8", "bytes=7-8"},
      {"bytes=9-2,0-1", "bytes=0-1"},  // backwards: left out
      {"bytes=9-2", "bytes=999999999999999999-"},
      {"bytes=0-123456789012345678901234", "bytes=0-999999999999999999"},
      {"bytes=a-b", std::nullopt},
      {"bytes=", std::nullopt},
      {"bytes=0-1,", std::nullopt},
      {"bytes=-", std::nullopt},
      {"bytes=1-2-3", std::nullopt},
      {"bytes=0-1;x", std::nullopt},
      {"items=0-1", std::nullopt},
      {"0-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CanonicalByteRanges(c.header), c.canonical) << c.header;
}

}  // namespace
}  // namespace serve
