#pragma once
// A local date and time (no time zone): the wall-clock reading of the device, to the
// millisecond, years 1 to 9999 of the proleptic Gregorian calendar.
//
// Text form: "YYYY-MM-DD HH:MM:SS", the same whatever the user's language, so that a stored
// moment written under one locale reads back under any other.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/TimeSpan.hpp"

namespace sv {

class DateTime {
 public:
  // 0001-01-01 00:00:00.000
  constexpr DateTime() = default;

  // Nullopt for a date or time that does not exist (2026-02-29, 24:00, second 60, year 0).
  static std::optional<DateTime> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);
  static DateTime min();
  static DateTime max();

  int year() const;
  int month() const;  // 1..12
  int day() const;    // 1..31
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;

  // Results beyond the calendar's ends stop at min() or max().
  DateTime operator+(TimeSpan span) const;
  DateTime operator-(TimeSpan span) const { return *this + -span; }
  DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
  TimeSpan operator-(DateTime other) const { return TimeSpan::fromMilliseconds(ms_ - other.ms_); }
  constexpr auto operator<=>(const DateTime&) const = default;

  // "YYYY-MM-DD HH:MM:SS"; milliseconds are dropped, not rounded.
  std::string toString() const;
  // "YYYY-MM-DDTHH:MM:SS.mmm"
  std::string toIsoString() const;

  // Reads "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", optionally followed by ".mmm";
  // nothing else (no spaces around it, no time zone). On failure `why`, when given, says
  // what was wrong.
  static std::optional<DateTime> parse(std::string_view text, std::string* why = nullptr);

 private:
  // Milliseconds since 0001-01-01 00:00:00.000.
  constexpr explicit DateTime(std::int64_t ms) : ms_(ms) {}
  std::int64_t ms_ = 0;
};

}  // namespace sv
