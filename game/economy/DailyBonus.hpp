#pragma once
// A garage car's daily bonus: its time-locked colour opens one wall-clock day after the
// player came to own the car. Stores the deadline once ("LastPlayTime_" + car + "_" +
// colour), shows the time left as HH:MM:SS and, once the deadline has passed while the car
// is displayed, asks the scene's garage controller to open the colour.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/services/DateTime.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class DailyBonus : public Behaviour {
  SV_COMPONENT(DailyBonus, Behaviour)

 public:
  // Designer fields.
  int carNum = 0;    // the car's index in the garage's list
  int colorNum = 0;  // the car's time-locked colour
  Ref<Text> timer;
  Ref<Text> timer2;
  // State.
  DateTime dateNow;   // the moment of the last check
  DateTime dateLate;  // the deadline
  std::string formattedTime;
  bool isWorked = true;

  // Starts the deadline (now + 1 day, stored) or reads the stored one.
  void CheckDailyBonus();
  // The car was just bought: the timer starts.
  void PlayerBuyedCar();

  void awake() override;
  void start() override;
  void update() override;

  // "{0:00}:{1:00}:{2:00}" of the span's hours within the day, minutes and seconds, each
  // truncated toward zero with the span's sign ("-01:-05:00" reads "-01:-05:00").
  static std::string formatRemaining(TimeSpan span);

  static void describe(Describe<DailyBonus>& d);

 private:
  bool carNumberOk() const;
  void openColour();
};

}  // namespace sv::game
