#pragma once
// Hides its scene object `delay` seconds (scaled time) after each time it is shown: for
// overlays that vanish by themselves.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class DisableByTime : public Behaviour {
  SV_COMPONENT(DisableByTime, Behaviour)

 public:
  // Designer field: seconds of scaled time between showing and hiding.
  float delay = 5.f;

  void onEnable() override;

  static void describe(Describe<DisableByTime>& d);

 private:
  Routine HideLater(double seconds);

  // The wait of the latest showing, fixed then so a later change of delay does not shorten it.
  double delay2 = 0.0;
  TaskId hiding_ = 0;
};

}  // namespace sv::game
