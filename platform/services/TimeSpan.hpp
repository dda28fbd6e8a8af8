#pragma once
// A signed length of time in whole milliseconds: the difference of two local dates and
// times. The components follow the span's sign and are truncated toward zero, so a span of
// -1 day -2 h reads days() == -1 and hours() == -2, and 23:59:59.999 reads 23, 59, 59.
#include <compare>
#include <cstdint>
#include <limits>

namespace sv {

class TimeSpan {
 public:
  constexpr TimeSpan() = default;

  // Lengths beyond about 292 million years stop at maxValue (or its negative) instead of
  // overflowing; so do sums and differences.
  static constexpr TimeSpan fromMilliseconds(std::int64_t ms) { return TimeSpan(clamp(ms)); }
  static constexpr TimeSpan fromSeconds(std::int64_t s) { return TimeSpan(times(s, msPerSecond)); }
  static constexpr TimeSpan fromMinutes(std::int64_t m) { return TimeSpan(times(m, msPerMinute)); }
  static constexpr TimeSpan fromHours(std::int64_t h) { return TimeSpan(times(h, msPerHour)); }
  static constexpr TimeSpan fromDays(std::int64_t d) { return TimeSpan(times(d, msPerDay)); }

  // Whole days, and the hours within the day (-23..23), the minutes within the hour, the
  // seconds within the minute and the milliseconds within the second (each -x..x).
  constexpr std::int64_t days() const { return ms_ / msPerDay; }
  constexpr int hours() const { return static_cast<int>(ms_ / msPerHour % 24); }
  constexpr int minutes() const { return static_cast<int>(ms_ / msPerMinute % 60); }
  constexpr int seconds() const { return static_cast<int>(ms_ / msPerSecond % 60); }
  constexpr int milliseconds() const { return static_cast<int>(ms_ % msPerSecond); }

  constexpr std::int64_t totalMilliseconds() const { return ms_; }
  constexpr double totalSeconds() const { return static_cast<double>(ms_) / msPerSecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-ms_); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(plus(ms_, o.ms_)); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(plus(ms_, -o.ms_)); }
  constexpr TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
  constexpr TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

  static constexpr std::int64_t msPerSecond = 1000;
  static constexpr std::int64_t msPerMinute = 60 * msPerSecond;
  static constexpr std::int64_t msPerHour = 60 * msPerMinute;
  static constexpr std::int64_t msPerDay = 24 * msPerHour;

  // Milliseconds; symmetric, so that every span can be negated.
  static constexpr std::int64_t maxValue = std::numeric_limits<std::int64_t>::max();

 private:
  constexpr explicit TimeSpan(std::int64_t ms) : ms_(ms) {}
  static constexpr std::int64_t clamp(std::int64_t ms) { return ms < -maxValue ? -maxValue : ms; }
  static constexpr std::int64_t times(std::int64_t count, std::int64_t unit) {
    if (count > maxValue / unit) return maxValue;
    if (count < -maxValue / unit) return -maxValue;
    return count * unit;
  }
  // Both within ±maxValue.
  static constexpr std::int64_t plus(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > maxValue - b) return maxValue;
    if (b < 0 && a < -maxValue - b) return -maxValue;
    return a + b;
  }
  std::int64_t ms_ = 0;
};

}  // namespace sv
