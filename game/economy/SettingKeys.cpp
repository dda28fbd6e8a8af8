/*
 * Builds the stored keys of cars and colours, passing each index through number, which asserts
 * that it is not negative.
 */
#include "game/economy/SettingKeys.hpp"

#include <cassert>

namespace sv::game::keys {

namespace {
std::string number(int n) {
  assert(n >= 0 && "car and colour numbers are indices");
  return std::to_string(n);
}
}  // namespace

std::string carOpen(int car) { return "Car" + number(car) + "Open"; }

std::string carColor(int car) {
  assert(car < carLimit && "CarColor20 and up collide with CarColor2 keys");
  return "CarColor" + number(car);
}

std::string carColor2(int car) { return "CarColor2" + number(car); }

// The underscore keeps the pairs apart: without it, car 1 colour 12 and car 11 colour 2 would both
// end in "112".
std::string colorState(int car, int colour) { return "ColorState_" + number(car) + "_" + number(colour); }

std::string lastPlayTime(int car, int colour) { return "LastPlayTime_" + number(car) + "_" + number(colour); }

}  // namespace sv::game::keys
