/*
 * Keeps a moment as one count of milliseconds from 0001-01-01 and works out calendar parts from it
 * on demand with std::chrono, whose own day count starts in 1970; epochShiftDays bridges the two.
 * fromParts and operator+ keep the count between 0 and lastMs, which the other methods rely on.
 * Text leaves through format and comes back through parse, which checks the shape, then the
 * ranges, and leaves the length of the month to fromParts.
 */
#include "platform/services/DateTime.hpp"

#include <chrono>
#include <cstdio>

namespace sv {
namespace {

namespace chr = std::chrono;

// Days from 1970-01-01 (the library's calendar epoch) to 0001-01-01.
constexpr std::int64_t epochShiftDays = -719162;
static_assert(chr::sys_days{chr::year{1} / 1 / 1}.time_since_epoch().count() == epochShiftDays);

// The last millisecond of 9999-12-31: the number of days up to and including that date, times the
// length of a day, less one.
constexpr std::int64_t lastMs =
    (chr::sys_days{chr::year{9999} / 12 / 31}.time_since_epoch().count() - epochShiftDays + 1) * TimeSpan::msPerDay - 1;

// Rounds down where plain division rounds towards zero: -7 by 2 gives -4, not -3.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

chr::year_month_day dateOf(std::int64_t ms) {
  return chr::year_month_day{chr::sys_days{chr::days{floorDiv(ms, TimeSpan::msPerDay) + epochShiftDays}}};
}

std::int64_t msOfDay(std::int64_t ms) { return ms - floorDiv(ms, TimeSpan::msPerDay) * TimeSpan::msPerDay; }

// Reads `count` ASCII digits at `pos`; -1 when any of them is not a digit.
int digits(std::string_view text, std::size_t pos, std::size_t count) {
  // The text is indexed without a bounds test, so the caller must have checked its length first,
  // as parse does.
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string format(const DateTime& t, char separator, bool withMilliseconds) {
  // The longest form takes 23 characters and a terminator, as the year has at most four digits.
  char buf[32];
  if (withMilliseconds)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d.%03d", t.year(), t.month(), t.day(), separator,
                  t.hour(), t.minute(), t.second(), t.millisecond());
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%c%02d:%02d:%02d", t.year(), t.month(), t.day(), separator, t.hour(),
                  t.minute(), t.second());
  return buf;
}

}  // namespace

std::optional<DateTime> DateTime::fromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  if (year < 1 || year > 9999) return std::nullopt;
  chr::year_month_day date{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                           chr::day{static_cast<unsigned>(day)}};
  // Checked before the casts above could wrap a negative month or day into range.
  if (month < 1 || day < 1 || !date.ok()) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    return std::nullopt;
  // Counted from 0001-01-01, so that date itself is day 0.
  std::int64_t days = chr::sys_days{date}.time_since_epoch().count() - epochShiftDays;
  return DateTime(days * TimeSpan::msPerDay + hour * TimeSpan::msPerHour + minute * TimeSpan::msPerMinute +
                  second * TimeSpan::msPerSecond + millisecond);
}

DateTime DateTime::min() { return DateTime(0); }
DateTime DateTime::max() { return DateTime(lastMs); }

int DateTime::year() const { return static_cast<int>(dateOf(ms_).year()); }
int DateTime::month() const { return static_cast<int>(static_cast<unsigned>(dateOf(ms_).month())); }
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(dateOf(ms_).day())); }
int DateTime::hour() const { return static_cast<int>(msOfDay(ms_) / TimeSpan::msPerHour); }
// Whole minutes since midnight, less the full hours: 01:30 is minute 90, which leaves 30.
int DateTime::minute() const { return static_cast<int>(msOfDay(ms_) / TimeSpan::msPerMinute % 60); }
int DateTime::second() const { return static_cast<int>(msOfDay(ms_) / TimeSpan::msPerSecond % 60); }
int DateTime::millisecond() const { return static_cast<int>(msOfDay(ms_) % TimeSpan::msPerSecond); }

DateTime DateTime::operator+(TimeSpan span) const {
  std::int64_t d = span.totalMilliseconds();
  // Compared before adding so that no sum can overflow.
  if (d > 0 && d > lastMs - ms_) return max();
  // With ms_ at 10, a span of -10 gives 0 and one of -11 stops at min().
  if (d < 0 && d < -ms_) return min();
  return DateTime(ms_ + d);
}

std::string DateTime::toString() const { return format(*this, ' ', false); }
std::string DateTime::toIsoString() const { return format(*this, 'T', true); }

std::optional<DateTime> DateTime::parse(std::string_view text, std::string* why) {
  // Writes the reason on failure only; after a success `why` is left untouched.
  auto fail = [&](const char* reason) -> std::optional<DateTime> {
    if (why) *why = reason;
    return std::nullopt;
  };
  constexpr const char* expected = "expected YYYY-MM-DD HH:MM:SS (or YYYY-MM-DDTHH:MM:SS), optionally with .mmm";
  // 19 characters without milliseconds and 23 with them. This test has to come first, because the
  // fixed positions below are read without further checks.
  if (text.size() != 19 && text.size() != 23) return fail(expected);
  if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':' || text[16] != ':')
    return fail(expected);
  int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
  int hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  int millisecond = 0;
  if (text.size() == 23) {
    if (text[19] != '.') return fail(expected);
    millisecond = digits(text, 20, 3);
  }
  // A part with a non-digit came back as -1, so a wrong shape is reported as such before any range
  // is looked at.
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || millisecond < 0)
    return fail(expected);
  if (year < 1) return fail("the year must be 0001 to 9999");
  if (month < 1 || month > 12) return fail("the month must be 01 to 12");
  if (hour > 23) return fail("the hour must be 00 to 23");
  if (minute > 59) return fail("the minute must be 00 to 59");
  if (second > 59) return fail("the second must be 00 to 59");
  // Everything but the day has been checked by now, so a failure here means the day: 2026-02-30,
  // or a day of 00.
  auto value = fromParts(year, month, day, hour, minute, second, millisecond);
  if (!value) return fail("that day does not exist in that month");
  return value;
}

}  // namespace sv
