/*
 * Runs the countdown to one colour of one car and asks the garage to open that colour when the
 * deadline passes. awake decides from the stored keys whether the countdown runs, start then loads
 * or creates the deadline, and update compares it with the clock in each frame. isWorked gates
 * both start and update: a purchase turns it on, and reaching the deadline turns it off. The
 * deadline is a stored wall-clock moment, so time spent outside the game counts too.
 */
#include "game/economy/DailyBonus.hpp"

#include <cstdio>
#include <cstring>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/StoredMoment.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

namespace sv {

// Moments in dumps and scripts: their stored text.
template <>
struct FieldTraits<DateTime> {
  static constexpr const char* kind = "date and time";
  static void read(const DateTime& v, Json& out) { out = v.toIsoString(); }
  static bool write(DateTime& v, const Json& in, FieldContext&, std::string& why) {
    // Text that does not parse falls through to the same refusal as a value that is no string, and
    // v keeps its old value.
    if (in.is_string())
      if (auto t = DateTime::parse(in.get<std::string>())) return v = *t, true;
    return why = "a date and time \"YYYY-MM-DDTHH:MM:SS\"", false;
  }
};

namespace game {

SV_REGISTER_COMPONENT(DailyBonus)

void DailyBonus::describe(Describe<DailyBonus>& d) {
  d.field("carNum", &DailyBonus::carNum)
      .field("colorNum", &DailyBonus::colorNum)
      .field("timer", &DailyBonus::timer)
      .field("timer2", &DailyBonus::timer2)
      .state("dateNow", &DailyBonus::dateNow)
      .state("dateLate", &DailyBonus::dateLate)
      .state("formattedTime", &DailyBonus::formattedTime)
      .state("isWorked", &DailyBonus::isWorked)
      .method("CheckDailyBonus", &DailyBonus::CheckDailyBonus)
      .method("PlayerBuyedCar", &DailyBonus::PlayerBuyedCar);
}

// Guards the key builders, which assert on negative numbers, so it must come before any key is
// built.
bool DailyBonus::carNumberOk() const { return keys::isCarNumber(carNum) && colorNum >= 0; }

void DailyBonus::awake() {
  if (!carNumberOk()) {
    // A number outside the keys' range would read or write another car's keys.
    Log::error("DailyBonus: car " + std::to_string(carNum) + " colour " + std::to_string(colorNum) +
               " cannot be stored (car numbers run from 0 to " + std::to_string(keys::carLimit - 1) +
               "); the timer is off");
    isWorked = false;
    return;
  }
  const Settings& store = storedSettings(world());
  const std::string state = keys::colorState(carNum, colorNum);
  // A stored 0 means the colour is already open, so nothing is left to count down.
  if (store.hasKey(state) && store.getInt(state, -1) == 0) isWorked = false;
  // Car 0 counts as owned without a purchase record. Any other car without its key waits here
  // until PlayerBuyedCar starts the countdown.
  if (!store.hasKey(keys::carOpen(carNum)) && carNum != 0) isWorked = false;
}

void DailyBonus::start() {
  if (isWorked) CheckDailyBonus();
}

void DailyBonus::CheckDailyBonus() {
  if (!carNumberOk()) return;
  dateNow = world().service<Services>().clock().now();
  dateLate = dateNow;
  Settings& store = storedSettings(world());
  const std::string key = keys::lastPlayTime(carNum, colorNum);
  if (!store.hasKey(key)) {
    // The deadline is fixed at the first check only. One made on Monday at 10:00 stores Tuesday
    // 10:00, and later starts read that back instead of moving it on by another day.
    dateLate = dateNow + TimeSpan::fromDays(1);
    store.setString(key, formatStoredMoment(dateLate));
  } else if (auto stored = parseStoredMoment(store.getString(key))) {
    dateLate = *stored;
  }
  // An unreadable deadline stays at now: the colour opens in the next frame.
}

void DailyBonus::PlayerBuyedCar() {
  if (!carNumberOk()) return;
  isWorked = true;
  CheckDailyBonus();
}

std::string DailyBonus::formatRemaining(TimeSpan span) {
  // The longest text, "-23:-59:-59", takes 11 characters and the terminator, so the buffer has
  // room to spare. A span of 90 seconds gives the parts 0, 1 and 30 and reads "00:01:30".
  char out[24];
  std::size_t at = 0;
  for (int part : {span.hours(), span.minutes(), span.seconds()}) {
    if (at) out[at++] = ':';
    const int n = std::snprintf(out + at, sizeof out - at, part < 0 ? "-%02d" : "%02d", part < 0 ? -part : part);
    at += static_cast<std::size_t>(n);
  }
  return std::string(out, at);
}

void DailyBonus::update() {
  if (!isWorked) return;
  const DateTime now = world().service<Services>().clock().now();
  const TimeSpan span = dateLate - now;
  // The text changes once a second: rebuilt only then.
  const std::string text = formatRemaining(span);
  if (text != formattedTime) {
    formattedTime = text;
    if (Text* t = timer.get()) t->text = formattedTime;
    if (Text* t = timer2.get()) t->text = formattedTime;
  }
  // isWorked is cleared even when no garage was found, so the warning is not repeated in each
  // frame. The deadline stays stored, and a later scene asks again as long as the colour's state
  // is not 0.
  if (dateLate < now) {
    openColour();
    isWorked = false;
  }
}

void DailyBonus::openColour() {
  // Found by name: the garage builds on this folder, not the other way round.
  const TypeInfo* type = TypeRegistry::find("GarageController");
  Component* garage = type ? world().findObjectOfType(*type, false) : nullptr;
  if (!garage) {
    Log::warning("DailyBonus: no GarageController in the scene; colour " + std::to_string(colorNum) + " of car " +
                 std::to_string(carNum) + " cannot be opened");
    return;
  }
  world().callMethod(*garage, Name("OpenedTimeColor"));
}

}  // namespace game
}  // namespace sv
