// The daily bonus's texts: the remaining time and the stored deadline.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "game/economy/DailyBonus.hpp"
#include "game/economy/StoredMoment.hpp"

namespace sv::game {
namespace {

TEST(DailyBonus, TheRemainingTimeShowsTruncatedComponentsWithTheSpansSign) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  const std::array<Case, 6> cases{{
      {TimeSpan::fromDays(1) - TimeSpan::fromMilliseconds(3), "23:59:59"},  // truncated, not rounded
      {TimeSpan::fromMilliseconds(999), "00:00:00"},
      {TimeSpan::fromHours(25) + TimeSpan::fromMinutes(2), "01:02:00"},  // whole days are not shown
      {-(TimeSpan::fromHours(1) + TimeSpan::fromMinutes(5)), "-01:-05:00"},
      {-TimeSpan::fromMilliseconds(1500), "00:00:-01"},
      {TimeSpan::fromHours(10) + TimeSpan::fromSeconds(7), "10:00:07"},
  }};
  for (const Case& c : cases) EXPECT_EQ(DailyBonus::formatRemaining(c.span), c.text) << c.span.totalMilliseconds();
}

class StoredMomentTest : public ::testing::Test {
 protected:
  // Far from summer-time changes in the zone the tests pick.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(StoredMomentTest, ADeadlineIsWrittenInIsoFormWithTheZonesOffsetAndReadsBack) {
  zone("UTC-2");  // two hours east of UTC, in POSIX's inverted sign
  const DateTime at = *DateTime::fromParts(2026, 12, 24, 10, 0, 0, 250);
  const std::string text = formatStoredMoment(at);
  EXPECT_EQ(text, "2026-12-24T10:00:00.250+02:00");
  EXPECT_EQ(parseStoredMoment(text), at);
  // The device moved one hour west since: the same instant is an hour earlier there.
  zone("UTC-1");
  EXPECT_EQ(parseStoredMoment(text), *DateTime::fromParts(2026, 12, 24, 9, 0, 0, 250));
}

TEST_F(StoredMomentTest, OtherFormsReadAsTheyMeanAndTextThatIsNoMomentDoesNot) {
  zone("UTC0");
  EXPECT_EQ(parseStoredMoment("2026-12-24 10:00:00"), DateTime::fromParts(2026, 12, 24, 10));
  EXPECT_EQ(parseStoredMoment("2026-12-24T10:00:00Z"), DateTime::fromParts(2026, 12, 24, 10));
  EXPECT_EQ(parseStoredMoment("2026-12-24T10:00:00-05:30"), DateTime::fromParts(2026, 12, 24, 15, 30));
  for (const char* bad : {"", "24/12/2026 10:00:00", "2026-12-24T10:00:00+25:00", "2026-12-24T10:00:00+0a:00",
                          "tomorrow", "2026-02-30T10:00:00+00:00"})
    EXPECT_FALSE(parseStoredMoment(bad)) << bad;
}

}  // namespace
}  // namespace sv::game
