// The clock the game reads: system time in the local zone, or a started or frozen clock.
#include "platform/services/Clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {
namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::fromParts(y, mo, d, h, mi, s).value();
}

class ClockTest : public testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
  }
  World world;
  Clock& clock = world.service<Services>().clock();
};

TEST_F(ClockTest, FollowsTheSystemClockByDefault) {
  ASSERT_TRUE(clock.followsSystem());
  DateTime before = Clock::systemNow();
  DateTime read = clock.now();
  DateTime after = Clock::systemNow();
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

// The zone rule below puts local time exactly five hours ahead of UTC.
class ClockZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static DateTime nowIn(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
    return Clock::systemNow();
  }
  std::optional<std::string> saved_;
};

TEST_F(ClockZoneTest, SystemTimeIsReadInTheLocalZone) {
  DateTime utc = nowIn("UTC0");
  DateTime east = nowIn("XYZ-5");
  TimeSpan ahead = east - utc;
  // Reading twice takes a moment; a whole minute is room enough and still tells the zones
  // apart.
  EXPECT_GE(ahead, TimeSpan::fromHours(5));
  EXPECT_LT(ahead, TimeSpan::fromHours(5) + TimeSpan::fromMinutes(1));
}

TEST_F(ClockTest, AStartedClockRunsWithUnscaledWorldTime) {
  clock.startAt(at(2026, 12, 23, 10));
  EXPECT_FALSE(clock.followsSystem());
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10));
  frames(60);
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10, 0, 1));
  // Wall-clock time goes on while the game is paused.
  world.setTimeScale(0.f);
  frames(120);
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10, 0, 3));
}

TEST_F(ClockTest, StartingLaterCountsFromThatMoment) {
  frames(600);
  clock.startAt(at(2026, 12, 23, 10));
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10));
}

TEST_F(ClockTest, AFrozenClockStandsStillUntilMoved) {
  clock.freeze(at(2026, 12, 23, 10));
  frames(600);
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10));
  clock.advance(TimeSpan::fromDays(1) + TimeSpan::fromSeconds(1));
  EXPECT_EQ(clock.now(), at(2026, 12, 24, 10, 0, 1));
  clock.advance(-TimeSpan::fromDays(2));
  EXPECT_EQ(clock.now(), at(2026, 12, 22, 10, 0, 1));
}

TEST_F(ClockTest, BackToTheSystemClockForgetsAdvances) {
  clock.freeze(at(2026, 12, 23, 10));
  clock.advance(TimeSpan::fromDays(-3000));
  clock.useSystemTime();
  DateTime before = Clock::systemNow();
  EXPECT_LE(before, clock.now());
}

TEST_F(ClockTest, StartsFromText) {
  std::string error;
  ASSERT_TRUE(clock.startAt("2026-12-23T10:00:00", error)) << error;
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10));
  ASSERT_TRUE(clock.startAt("2027-01-01 00:00:00", error)) << error;
  EXPECT_EQ(clock.now(), at(2027, 1, 1));
}

TEST_F(ClockTest, BadTextSaysWhatIsWrongAndLeavesTheClock) {
  clock.freeze(at(2026, 12, 23, 10));
  std::string error;
  EXPECT_FALSE(clock.startAt("2026-12-32T10:00:00", error));
  EXPECT_NE(error.find("\"2026-12-32T10:00:00\""), std::string::npos) << error;
  EXPECT_NE(error.find("day"), std::string::npos) << error;
  EXPECT_FALSE(clock.startAt("tomorrow", error));
  EXPECT_NE(error.find("YYYY-MM-DD"), std::string::npos) << error;
  EXPECT_TRUE(clock.frozen());
  EXPECT_EQ(clock.now(), at(2026, 12, 23, 10));
}

}  // namespace
}  // namespace sv
