#include "game/level/DisableByTime.hpp"

#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(DisableByTime)

void DisableByTime::describe(Describe<DisableByTime>& d) { d.field("delay", &DisableByTime::delay); }

void DisableByTime::onEnable() {
  // Hiding the object ends the wait; re-enabling only the component while the object stays
  // shown must not leave the earlier wait running to cut the new one short.
  if (hiding_) stopCoroutine(hiding_);
  delay2 = delay;
  hiding_ = startCoroutine(HideLater(delay2));
}

Routine DisableByTime::HideLater(double seconds) {
  co_await wait::seconds(seconds);
  hiding_ = 0;
  gameObject().setActive(false);
}

}  // namespace sv::game
