/*
 * Copies the speedometer's last measurement into a Text as a whole number, looking both up once in
 * start() and comparing with the number already shown at each update.
 */
#include "game/vehicle/SpeedReadout.hpp"

#include <cmath>
#include <string>

#include "game/vehicle/Speedometr.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(SpeedReadout)

void SpeedReadout::describe(Describe<SpeedReadout>& d) { d.state("shown", &SpeedReadout::shown_); }

int readoutValue(float kmh) {
  if (!(kmh > 0.f)) return 0;  // also NaN
  // Capped before rounding, so infinity never reaches lround; 87.5 gives 88.
  if (kmh >= 999.f) return 999;
  return static_cast<int>(std::lround(kmh));
}

void SpeedReadout::start() {
  text_ = getComponent<Text>();
  gauge_ = world().findObjectOfType<Speedometr>();
}

void SpeedReadout::update() {
  const Speedometr* gauge = gauge_.get();
  Text* text = text_.get();
  if (!gauge || !text) return;
  const int v = readoutValue(gauge->currentSpeed);
  // shown_ starts at -1, which readoutValue() never returns, so the first reading is written even
  // when it is 0.
  if (v == shown_) return;
  shown_ = v;
  text->text = std::to_string(v);
}

}  // namespace sv::game
