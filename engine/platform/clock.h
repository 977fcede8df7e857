#pragma once
// Local date and time. Headless runs start from a settable local date-time and advance only with
// frame time, so the same script sees the same dates; the system form reads the real clock.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/platform_service.h"

namespace engine {

// A calendar date and wall-clock time (proleptic Gregorian calendar), to the second.
struct DateTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..days in month
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (no leap seconds)

  bool operator==(const DateTime&) const = default;

  // Seconds since 1970-01-01T00:00:00 of the same clock (no time zone applied).
  std::int64_t ToEpochSeconds() const;
  static DateTime FromEpochSeconds(std::int64_t seconds);
  // "2026-12-23T10:00:00".
  std::string ToText() const;
  // Reads exactly "YYYY-MM-DDTHH:MM:SS" with every field in range (29 February only in leap
  // years). On failure returns false and says what is wrong in *error; *out is left untouched.
  static bool Parse(std::string_view text, DateTime* out, std::string* error);

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);
};

class ClockService : public PlatformService {
 public:
  // Local date and time now.
  virtual DateTime Now() const = 0;
  // Seconds since the Unix epoch (UTC) now.
  virtual std::int64_t UnixSeconds() const = 0;
};

// The deterministic clock. It shows `start` up to and during the first frame it sees, then moves
// on by each later frame's time (the first frame's own time is not counted: "local time at the
// first frame" is the start). Whole seconds are shown; the fraction carries over between frames.
class HeadlessClock final : public ClockService {
 public:
  explicit HeadlessClock(DateTime start = DefaultStart()) : start_(start) {}

  // A fixed date, so runs that give none still agree with each other.
  static DateTime DefaultStart() { return DateTime{2026, 1, 1, 12, 0, 0}; }

  DateTime Now() const override;
  std::int64_t UnixSeconds() const override;
  void OnPlatformEvents(float deltaTime) override;

  // Restarts the clock at `start` (also before the first frame); elapsed time goes back to 0.
  void SetStart(DateTime start);
  // The local zone's offset from UTC, in minutes east (+60 for UTC+1). Default 0.
  void SetUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }
  int utcOffsetMinutes() const { return utcOffsetMinutes_; }
  double elapsedSeconds() const { return elapsed_; }

 private:
  DateTime start_;
  double elapsed_ = 0;
  bool sawFirstFrame_ = false;
  int utcOffsetMinutes_ = 0;
};

// The real clock of the machine, in its local time zone.
class SystemClock final : public ClockService {
 public:
  DateTime Now() const override;
  std::int64_t UnixSeconds() const override;
};

// Static facade over Platform::Current()'s clock; the machine's clock when no platform runs.
struct Clock {
  static DateTime Now();
  static std::int64_t UnixSeconds();
};

}  // namespace engine
