// Local dates and times: calendar arithmetic, span components and the stored text form.
#include "platform/services/DateTime.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

namespace sv {
namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  auto t = DateTime::fromParts(y, mo, d, h, mi, s, ms);
  EXPECT_TRUE(t) << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s << "." << ms;
  return t.value_or(DateTime{});
}

TEST(DateTime, PartsReadBackAsGiven) {
  DateTime t = at(2026, 12, 23, 10, 5, 7, 250);
  EXPECT_EQ(t.year(), 2026);
  EXPECT_EQ(t.month(), 12);
  EXPECT_EQ(t.day(), 23);
  EXPECT_EQ(t.hour(), 10);
  EXPECT_EQ(t.minute(), 5);
  EXPECT_EQ(t.second(), 7);
  EXPECT_EQ(t.millisecond(), 250);
  EXPECT_EQ(DateTime{}, at(1, 1, 1));
  EXPECT_EQ(DateTime::max(), at(9999, 12, 31, 23, 59, 59, 999));
}

TEST(DateTime, ImpossibleMomentsHaveNoValue) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  constexpr std::array cases{
      Case{2026, 2, 29, 0, 0, 0, 0},  Case{1900, 2, 29, 0, 0, 0, 0},  Case{2026, 4, 31, 0, 0, 0, 0},
      Case{2026, 0, 1, 0, 0, 0, 0},   Case{2026, 13, 1, 0, 0, 0, 0},  Case{2026, -1, 1, 0, 0, 0, 0},
      Case{2026, 1, 0, 0, 0, 0, 0},   Case{2026, 1, 32, 0, 0, 0, 0},  Case{2026, 1, 1, 24, 0, 0, 0},
      Case{2026, 1, 1, 0, 60, 0, 0},  Case{2026, 1, 1, 0, 0, 60, 0},  Case{2026, 1, 1, 0, 0, 0, 1000},
      Case{2026, 1, 1, -1, 0, 0, 0},  Case{0, 1, 1, 0, 0, 0, 0},      Case{10000, 1, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(DateTime::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms))
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s << "." << c.ms;
  EXPECT_TRUE(DateTime::fromParts(2024, 2, 29));
  EXPECT_TRUE(DateTime::fromParts(2000, 2, 29));
}

TEST(DateTime, AddingSpansFollowsTheCalendar) {
  struct Case {
    DateTime from;
    TimeSpan span;
    DateTime expected;
  };
  const std::array cases{
      Case{at(2026, 12, 23, 10), TimeSpan::fromDays(1), at(2026, 12, 24, 10)},
      Case{at(2024, 2, 28, 12), TimeSpan::fromDays(1), at(2024, 2, 29, 12)},
      Case{at(2023, 2, 28, 12), TimeSpan::fromDays(1), at(2023, 3, 1, 12)},
      Case{at(1900, 2, 28), TimeSpan::fromDays(1), at(1900, 3, 1)},
      Case{at(2026, 12, 31, 23, 59, 59, 999), TimeSpan::fromMilliseconds(1), at(2027, 1, 1)},
      Case{at(2026, 3, 1), TimeSpan::fromMilliseconds(-1), at(2026, 2, 28, 23, 59, 59, 999)},
      Case{at(2026, 1, 1, 0, 30), TimeSpan::fromHours(-1), at(2025, 12, 31, 23, 30)},
      Case{at(2026, 1, 1), TimeSpan::fromDays(365), at(2027, 1, 1)},
      // The calendar's ends hold instead of wrapping round.
      Case{at(1, 1, 1, 0, 0, 1), TimeSpan::fromDays(-2), DateTime::min()},
      Case{at(9999, 12, 31, 23), TimeSpan::fromHours(2), DateTime::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((c.from + c.span).toIsoString(), c.expected.toIsoString()) << c.from.toIsoString();
    DateTime moved = c.from;
    moved += c.span;
    EXPECT_EQ(moved, c.expected);
  }
  EXPECT_EQ(at(2026, 12, 24, 10) - TimeSpan::fromDays(1), at(2026, 12, 23, 10));
}

TEST(DateTime, DifferencesAndOrdering) {
  DateTime a = at(2026, 12, 23, 10), b = at(2026, 12, 24, 12, 30);
  EXPECT_EQ((b - a).totalMilliseconds(), TimeSpan::fromHours(26).totalMilliseconds() + 30 * 60'000);
  EXPECT_EQ(a - b, -(b - a));
  EXPECT_LT(a, b);
  EXPECT_GT(b, a);
  EXPECT_LT(at(2026, 12, 23, 10, 0, 0, 0), at(2026, 12, 23, 10, 0, 0, 1));
  EXPECT_EQ(a + (b - a), b);
}

TEST(TimeSpan, ComponentsAreTruncatedTowardZeroWithTheSpansSign) {
  struct Case {
    std::int64_t ms;
    std::int64_t days;
    int hours, minutes, seconds, milliseconds;
  };
  constexpr std::int64_t day = TimeSpan::msPerDay;
  constexpr std::array cases{
      Case{0, 0, 0, 0, 0, 0},
      // A deadline one day ahead, seen a few milliseconds later: 23:59:59, not 24:00:00.
      Case{day - 3, 0, 23, 59, 59, 997},
      Case{day + 3'723'004, 1, 1, 2, 3, 4},
      Case{-1, 0, 0, 0, 0, -1},
      Case{-999, 0, 0, 0, 0, -999},
      Case{-1000, 0, 0, 0, -1, 0},
      Case{-(59 * 60'000 + 1'500), 0, 0, -59, -1, -500},
      Case{-(day + 2 * 3'600'000 + 3 * 60'000 + 4'000 + 5), -1, -2, -3, -4, -5},
      Case{-(3 * day - 1), -2, -23, -59, -59, -999},
      Case{25 * 3'600'000, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TimeSpan s = TimeSpan::fromMilliseconds(c.ms);
    EXPECT_EQ(s.days(), c.days) << c.ms;
    EXPECT_EQ(s.hours(), c.hours) << c.ms;
    EXPECT_EQ(s.minutes(), c.minutes) << c.ms;
    EXPECT_EQ(s.seconds(), c.seconds) << c.ms;
    EXPECT_EQ(s.milliseconds(), c.milliseconds) << c.ms;
  }
  EXPECT_DOUBLE_EQ(TimeSpan::fromMilliseconds(-1500).totalSeconds(), -1.5);
  // Absurd lengths stop at the ends instead of overflowing (which the sanitizer build traps).
  constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(TimeSpan::fromDays(huge / 1000).totalMilliseconds(), TimeSpan::maxValue);
  EXPECT_EQ(TimeSpan::fromDays(-huge / 1000).totalMilliseconds(), -TimeSpan::maxValue);
  EXPECT_EQ((TimeSpan::fromDays(huge) + TimeSpan::fromDays(1)).totalMilliseconds(), TimeSpan::maxValue);
  EXPECT_EQ((-TimeSpan::fromMilliseconds(std::numeric_limits<std::int64_t>::min())).totalMilliseconds(),
            TimeSpan::maxValue);
  EXPECT_EQ(DateTime::fromParts(2026, 1, 1).value() + TimeSpan::fromDays(huge), DateTime::max());
  EXPECT_EQ(DateTime::fromParts(2026, 1, 1).value() - TimeSpan::fromDays(huge), DateTime::min());
  EXPECT_EQ(TimeSpan::fromMinutes(90), TimeSpan::fromHours(1) + TimeSpan::fromSeconds(1800));
}

TEST(DateTimeText, WrittenTheSameWayWhateverTheLocale) {
  EXPECT_EQ(at(2026, 12, 23, 10).toString(), "2026-12-23 10:00:00");
  EXPECT_EQ(at(7, 3, 4, 5, 6, 7, 999).toString(), "0007-03-04 05:06:07");
  EXPECT_EQ(at(7, 3, 4, 5, 6, 7, 89).toIsoString(), "0007-03-04T05:06:07.089");
}

TEST(DateTimeText, RoundTrips) {
  const std::array moments{at(2026, 12, 23, 10), at(2024, 2, 29, 23, 59, 59), DateTime::min(),
                           at(9999, 12, 31, 23, 59, 59), at(1970, 1, 1), at(1969, 12, 31, 23, 59, 59)};
  for (DateTime t : moments) {
    EXPECT_EQ(DateTime::parse(t.toString()), t) << t.toString();
    EXPECT_EQ(DateTime::parse(t.toIsoString()), t) << t.toIsoString();
  }
  // The stored form keeps whole seconds: what comes back is the moment truncated.
  DateTime precise = at(2026, 12, 23, 10, 0, 0, 999);
  EXPECT_EQ(DateTime::parse(precise.toString()), at(2026, 12, 23, 10));
  EXPECT_EQ(DateTime::parse(precise.toIsoString()), precise);
  EXPECT_EQ(DateTime::parse("2026-12-23T10:00:00"), at(2026, 12, 23, 10));
}

TEST(DateTimeText, MalformedTextIsRefused) {
  constexpr std::array texts{
      "",
      "2026-12-23",
      "2026-12-23 10:00",
      " 2026-12-23 10:00:00",
      "2026-12-23 10:00:00 ",
      "2026-12-23  10:00:00",
      "2026-12-23 10:00:00\n",
      "2026/12/23 10:00:00",
      "2026-12-23_10:00:00",
      "2026-12-23t10:00:00",
      "26-12-23 10:00:00",
      "2026-1-23 10:00:00",
      "2026-12-23 10:00:0a",
      "+026-12-23 10:00:00",
      "2026-12-23 10:00:00.5",
      "2026-12-23 10:00:00,500",
      "2026-12-23T10:00:00Z",
      "23.12.2026 10:00:00",
      "12/23/2026 10:00:00 AM",
      "2026-13-01 10:00:00",
      "2026-00-01 10:00:00",
      "2026-02-29 10:00:00",
      "2026-04-31 10:00:00",
      "2026-12-00 10:00:00",
      "2026-12-23 24:00:00",
      "2026-12-23 10:60:00",
      "2026-12-23 10:00:60",
      "0000-01-01 00:00:00",
  };
  for (const char* text : texts) {
    std::string why;
    EXPECT_FALSE(DateTime::parse(text, &why)) << '"' << text << '"';
    EXPECT_FALSE(why.empty()) << '"' << text << '"';
  }
  std::string why;
  DateTime::parse(std::string_view("2026-12-23 10:00:00\0", 20), &why);
  EXPECT_FALSE(why.empty());
  DateTime::parse("2026-13-01 10:00:00", &why);
  EXPECT_NE(why.find("month"), std::string::npos) << why;
  DateTime::parse("2026-02-29 10:00:00", &why);
  EXPECT_NE(why.find("day"), std::string::npos) << why;
}

}  // namespace
}  // namespace sv
