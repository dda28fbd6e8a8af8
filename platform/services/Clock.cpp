/*
 * Answers the current local time from one of three sources: the system clock, a base moment that
 * runs on with world time, or a base moment that stands still. Each way of setting the clock also
 * clears offset_, which is added to the reading in every mode.
 */
#include "platform/services/Clock.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Time.hpp"

namespace sv {

DateTime Clock::systemNow() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Rounds towards the past so that milli stays within 0 to 999 before 1970 too: -1 ms gives
  // second -1 and milli 999.
  auto secs = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0));
  int milli = static_cast<int>(ms - static_cast<long long>(secs) * 1000);
  std::tm tm{};
  if (!localtime_r(&secs, &tm)) return DateTime{};
  // A leap second reads as the last ordinary second of its minute.
  int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  return DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, sec, milli)
      .value_or(DateTime{});
}

TimeSpan Clock::elapsedWorldTime() const {
  if (!worldTime_) return {};
  return TimeSpan::fromMilliseconds(std::llround(worldTime_->unscaledTime * 1000.0));
}

DateTime Clock::now() const {
  switch (mode_) {
    case Mode::System:
      return systemNow() + offset_;
    case Mode::Running:
      return base_ + (elapsedWorldTime() - worldTimeAtBase_) + offset_;
    case Mode::Frozen:
      break;
  }
  return base_ + offset_;
}

void Clock::useSystemTime() {
  mode_ = Mode::System;
  offset_ = {};
}

void Clock::startAt(DateTime start) {
  mode_ = Mode::Running;
  base_ = start;
  // The zero mark for later readings: started at world time 5 s and read at 7 s, the clock shows
  // start plus 2 s.
  worldTimeAtBase_ = elapsedWorldTime();
  offset_ = {};
}

bool Clock::startAt(std::string_view text, std::string& error) {
  std::string why;
  auto start = DateTime::parse(text, &why);
  if (!start) {
    error = "bad date and time \"" + std::string(text) + "\": " + why;
    return false;
  }
  startAt(*start);
  return true;
}

void Clock::freeze(DateTime at) {
  mode_ = Mode::Frozen;
  base_ = at;
  offset_ = {};
}

}  // namespace sv
