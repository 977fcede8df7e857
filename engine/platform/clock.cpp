/*
 * Converts between calendar fields and seconds since 1970, and supplies the current time from one
 * of two clocks. Both conversions go through a day count, so they undo each other for valid dates.
 * HeadlessClock advances only by the frame times it is fed, SystemClock asks the operating system,
 * and the Clock facade uses the current platform's clock or, without a platform, the system's.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/platform/platform.h"

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil-days algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so the leap day comes last: January 2000 belongs to 1999.
  y -= m <= 2;
  // Integer division truncates toward zero; the shift by 399 makes it round down for negative
  // years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March, using 153 days per five months: 1 March gives 0 and 1 January gives 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years or 146097 days. For 1970-01-01, era 4 and day 135080 add up to 719468, so
  // the result is 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int* year, int* month, int* day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing. The last term keeps the final day of an era in it:
  // 146096 gives year 399, not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month 0 is March, so 10 and 11 are January and February, which belong to the next calendar
  // year.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = m;
  *day = d;
}

// Reads exactly `width` decimal digits at text[pos].
bool ReadDigits(std::string_view text, size_t pos, size_t width, int* value) {
  // Signs and spaces are refused, and the value is written only on success.
  if (pos + width > text.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero for an invalid month also keeps the table index in range.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t DateTime::ToEpochSeconds() const {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromEpochSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t rest = seconds % 86400;
  // The remainder takes the sign of the dividend. Second -1 gives day 0 and rest -1, corrected to
  // day -1 and 86399, which is 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  DateTime t;
  CivilFromDays(days, &t.year, &t.month, &t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string DateTime::ToText() const {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buffer;
}

bool DateTime::Parse(std::string_view text, DateTime* out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = "date and time \"" + std::string(text) + "\": " + why;
    return false;
  };
  // Filled locally, so a refused text leaves the caller's value untouched.
  DateTime t;
  // YYYY-MM-DDTHH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || !ReadDigits(text, 0, 4, &t.year) || !ReadDigits(text, 5, 2, &t.month) ||
      !ReadDigits(text, 8, 2, &t.day) || !ReadDigits(text, 11, 2, &t.hour) ||
      !ReadDigits(text, 14, 2, &t.minute) || !ReadDigits(text, 17, 2, &t.second))
    return fail("expected the form YYYY-MM-DDTHH:MM:SS");
  if (t.month < 1 || t.month > 12) return fail("month must be 01 to 12");
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month))
    return fail("day must be 01 to " + std::to_string(DaysInMonth(t.year, t.month)) + " in that month");
  // No lower bound is needed here or below, as ReadDigits cannot give a negative number.
  if (t.hour > 23) return fail("hour must be 00 to 23");
  if (t.minute > 59) return fail("minute must be 00 to 59");
  if (t.second > 59) return fail("second must be 00 to 59");
  if (out) *out = t;
  return true;
}

// ---------------------------------------------------------------- headless

DateTime HeadlessClock::Now() const {
  // Fractions stay in elapsed_ and add up over frames: 1.9 seconds after 10:00:00 still reads
  // 10:00:01.
  return DateTime::FromEpochSeconds(start_.ToEpochSeconds() + static_cast<std::int64_t>(std::floor(elapsed_)));
}

std::int64_t HeadlessClock::UnixSeconds() const {
  // The start is local time, so an offset of 120 minutes takes 7200 seconds off.
  return Now().ToEpochSeconds() - static_cast<std::int64_t>(utcOffsetMinutes_) * 60;
}

void HeadlessClock::OnPlatformEvents(float deltaTime) {
  // The first frame's delta is dropped, so that frame still shows the start time.
  if (!sawFirstFrame_) {
    sawFirstFrame_ = true;
    return;
  }
  // Zero, negative, infinite and NaN deltas are ignored, so frames cannot turn the clock back.
  if (deltaTime > 0 && std::isfinite(deltaTime)) elapsed_ += deltaTime;
}

void HeadlessClock::SetStart(DateTime start) {
  start_ = start;
  // sawFirstFrame_ is kept, so after a mid-run restart the very next delta counts.
  elapsed_ = 0;
}

// ---------------------------------------------------------------- system

DateTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. A leap second of 60 becomes 59, the highest that
  // Parse accepts.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
}

std::int64_t SystemClock::UnixSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// ---------------------------------------------------------------- facade

DateTime Clock::Now() {
  if (Platform* p = Platform::Current()) return p->clock().Now();
  return SystemClock().Now();
}

std::int64_t Clock::UnixSeconds() {
  if (Platform* p = Platform::Current()) return p->clock().UnixSeconds();
  return SystemClock().UnixSeconds();
}

}  // namespace engine
