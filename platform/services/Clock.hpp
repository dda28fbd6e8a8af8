#pragma once
// The local date and time the game reads (wall-clock timers such as a colour that opens one
// day after a purchase). By default it follows the system clock; tests and scripted runs
// start it at a given moment so that a run reads the same moments every time.
#include <string>
#include <string_view>

#include "platform/services/DateTime.hpp"

namespace sv {

struct Time;

class Clock {
 public:
  // `worldTime` (may be null: then a started clock stands still) is what a started clock
  // runs with; it must outlive the clock.
  explicit Clock(const Time* worldTime = nullptr) : worldTime_(worldTime) {}

  DateTime now() const;
  // The system clock, read in the local time zone.
  static DateTime systemNow();

  // Follows the system clock again (the default); forgets every advance().
  void useSystemTime();
  // Reads `start` now and then runs on with the world's unscaled time.
  void startAt(DateTime start);
  // The same from text ("2026-12-23T10:00:00", say); false with a message that quotes the
  // text and says what is wrong, and the clock is left as it was.
  bool startAt(std::string_view text, std::string& error);
  // Reads `at` until it is moved or restarted.
  void freeze(DateTime at);
  // Moves the reading by `span` in any mode, as a user who sets the device clock would.
  void advance(TimeSpan span) { offset_ += span; }

  bool followsSystem() const { return mode_ == Mode::System; }
  bool frozen() const { return mode_ == Mode::Frozen; }

 private:
  enum class Mode { System, Running, Frozen };
  TimeSpan elapsedWorldTime() const;

  const Time* worldTime_ = nullptr;
  Mode mode_ = Mode::System;
  DateTime base_;
  TimeSpan worldTimeAtBase_;
  TimeSpan offset_;
};

}  // namespace sv
