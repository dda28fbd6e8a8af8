#pragma once
// The dashboard's digital speed: the Text on this object shows the speedometer's last
// reading in whole km/h. The text is rebuilt only when the shown number changes.
#include "platform/core/Component.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Speedometr;

class SpeedReadout : public Behaviour {
  SV_COMPONENT(SpeedReadout, Behaviour)

 public:
  int shown() const { return shown_; }

  void start() override;
  void update() override;

  static void describe(Describe<SpeedReadout>& d);

 private:
  Ref<Speedometr> gauge_;
  Ref<Text> text_;
  int shown_ = -1;
};

// Whole km/h for a reading: rounded, never negative, and 0 for a reading that is not a
// number; capped at 999 so the number always fits the dial's window.
int readoutValue(float kmh);

}  // namespace sv::game
