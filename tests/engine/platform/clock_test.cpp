/*
 * Tests the clock that gives the current date and time, and the calendar conversions under it. The
 * headless clock starts from a set moment and moves on with the frames of the world it is attached
 * to, so the results do not depend on the real time. Each test with a headless clock makes its own
 * platform and sets the start before reading Clock.
 */
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform.h"

namespace engine {
namespace {

DateTime Parsed(const char* text) {
  DateTime t;
  std::string error;
  EXPECT_TRUE(DateTime::Parse(text, &t, &error)) << error;
  return t;
}

TEST(ClockTest, ShowsTheStartAtTheFirstFrameThenAdvancesWithFrameTime) {
  World world;
  auto p = Platform::Headless();
  p->headlessClock()->SetStart(Parsed("2026-12-31T23:59:58"));
  p->Attach(world);
  EXPECT_EQ(Clock::Now().ToText(), "2026-12-31T23:59:58");  // before the first frame
  // The first frame adds no time. After it, 59 frames of 1/60 s leave the clock in the same second
  // and the 60th moves it to 59.
  world.Step();
  EXPECT_EQ(Clock::Now().ToText(), "2026-12-31T23:59:58");
  world.RunFrames(59);  // 59 / 60 s: still within the first second
  EXPECT_EQ(Clock::Now().ToText(), "2026-12-31T23:59:58");
  world.RunFrames(1);
  EXPECT_EQ(Clock::Now().ToText(), "2026-12-31T23:59:59");
  world.RunFrames(60);  // over midnight and the year's end
  EXPECT_EQ(Clock::Now(), (DateTime{2027, 1, 1, 0, 0, 0}));
}

TEST(ClockTest, UnixSecondsApplyTheZoneOffset) {
  auto p = Platform::Headless();
  p->headlessClock()->SetStart(Parsed("2026-12-23T10:00:00"));
  // No offset has been set, so local time counts as UTC.
  EXPECT_EQ(Clock::UnixSeconds(), 1798020000);
  p->headlessClock()->SetUtcOffsetMinutes(60);  // local 10:00 is 09:00 UTC
  EXPECT_EQ(Clock::UnixSeconds(), 1798020000 - 3600);
}

TEST(ClockTest, CalendarArithmeticRoundTrips) {
  struct Case {
    const char* text;
    std::int64_t epoch;
  };
  // The rows cover a moment before 1970, which is negative, and the century rule: 2000 has a 29
  // February, while in 2100 March starts 59 days into the year.
  for (const Case& c : {Case{"1970-01-01T00:00:00", 0}, Case{"1969-12-31T23:59:59", -1},
                        Case{"2000-02-29T12:00:00", 951825600}, Case{"2100-03-01T00:00:00", 4107542400}}) {
    SCOPED_TRACE(c.text);
    DateTime t = Parsed(c.text);
    EXPECT_EQ(t.ToEpochSeconds(), c.epoch);
    EXPECT_EQ(DateTime::FromEpochSeconds(c.epoch), t);
  }
  EXPECT_EQ(DateTime::FromEpochSeconds(Parsed("2028-02-28T23:59:59").ToEpochSeconds() + 1).ToText(),
            "2028-02-29T00:00:00");
}

TEST(ClockTest, ParseRefusesBadTextAndSaysWhy) {
  struct Case {
    const char* text;
    const char* why;
  };
  for (const Case& c : {Case{"2026-12-23 10:00:00", "expected the form YYYY-MM-DDTHH:MM:SS"},
                        Case{"2026-12-23T10:00", "expected the form"}, Case{"2026-1a-23T10:00:00", "expected the form"},
                        Case{"2026-13-01T00:00:00", "month must be 01 to 12"},
                        Case{"2027-02-29T00:00:00", "day must be 01 to 28 in that month"},
                        Case{"2026-04-00T00:00:00", "day must be 01 to 30"},
                        Case{"2026-04-01T24:00:00", "hour must be 00 to 23"},
                        Case{"2026-04-01T23:60:00", "minute must be 00 to 59"},
                        Case{"2026-04-01T23:59:60", "second must be 00 to 59"}}) {
    SCOPED_TRACE(c.text);
    // Differs from the date in each row, so a refused parse that wrote to its output would show.
    DateTime kept{1999, 9, 9, 9, 9, 9};
    DateTime t = kept;
    std::string error;
    EXPECT_FALSE(DateTime::Parse(c.text, &t, &error));
    EXPECT_NE(error.find(c.text), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(t, kept);
  }
}

}  // namespace
}  // namespace engine
