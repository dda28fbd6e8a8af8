/*
 * Counts down in update and then, once per enabling, lets the race begin. onEnable refills
 * timeLeft from count, and update rewrites the text until half a second is left. It then shows the
 * go text, starts the Timer, frees the vehicle and schedules DisableText. stopTimer keeps update
 * idle from there until onEnable clears it.
 */
#include "game/missions/Countdown.hpp"

#include <fmt/format.h>

#include <cmath>

#include "game/missions/Timer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Countdown)

void Countdown::describe(Describe<Countdown>& d) {
  d.field("count", &Countdown::count)
      .field("GoText", &Countdown::GoText)
      .field("disableTextTime", &Countdown::disableTextTime)
      .field("timer", &Countdown::timer)
      .state("timeLeft", &Countdown::timeLeft)
      .state("stopTimer", &Countdown::stopTimer)
      .method("DisableText", &Countdown::DisableText);
}

std::string Countdown::secondsText(float secondsLeft) {
  const double rounded = std::floor(static_cast<double>(secondsLeft) + 0.5);
  if (!std::isfinite(rounded)) return "0";
  // Formatted as a floating-point number: a designer's huge count has no integer to fit.
  return fmt::format("{:.0f}", rounded);
}

void Countdown::onEnable() {
  stopTimer = false;
  timeLeft = count;
}

void Countdown::show(const std::string& s) {
  if (GUIText* t = getComponent<GUIText>()) t->text = s;
}

void Countdown::update() {
  if (stopTimer) return;
  timeLeft -= time().deltaTime;
  // The limit matches the rounding in secondsText: 0.51 still shows 1, so a finite count never
  // shows 0. A count of 4 therefore reaches the go text after about 3.5 seconds.
  if (timeLeft > 0.5f) {
    show(secondsText(timeLeft));
    return;
  }
  show(GoText);
  stopTimer = true;
  if (Timer* t = timer.get()) t->StartTimer();
  if (GameObject* player = world().findWithTag("Player")) {
    // The tag may sit on a part of the vehicle (its pickup zone) rather than on the body.
    for (Transform* t = &player->transform(); t; t = t->parent())
      if (Rigidbody* body = t->gameObject().getComponent<Rigidbody>()) {
        // The walk starts at the tagged object itself and stops at the nearest body, so bodies
        // further up keep their state.
        body->setIsKinematic(false);
        break;
      }
  } else {
    Log::warning("Countdown: no object tagged Player to let go");
  }
  invoke("DisableText", disableTextTime);
}

void Countdown::DisableText() { gameObject().setActive(false); }

}  // namespace sv::game
