#include "game/menus/AdsPeriodically.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(AdsPeriodically)

void AdsPeriodically::describe(Describe<AdsPeriodically>& d) {
  d.field("showImmediate", &AdsPeriodically::showImmediate)
      .field("timeToShowAds", &AdsPeriodically::timeToShowAds)
      .state("initTimeToShowAds", &AdsPeriodically::initTimeToShowAds);
}

void AdsPeriodically::start() {
  initTimeToShowAds = timeToShowAds;
  if (showImmediate) timeToShowAds = 5.f;
}

void AdsPeriodically::update() {
  timeToShowAds -= time().deltaTime;
  if (timeToShowAds < 0.f) {
    timeToShowAds = initTimeToShowAds;
    ++moments_;
    if (showAdvert) showAdvert();
  }
}

}  // namespace sv::game
