#include "game/menus/AdsPeriodically.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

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
    if (showAdvert) {
      showAdvert();
      return;
    }
    // The advert outlives this scene when the player leaves during it: whoever is next
    // draws it with its own panel, or the preview holds its load until it ends.
    RewardedAds& ads = world().service<Services>().ads();
    if (ads.isReady() && ads.show("menu periodic", [](AdOutcome) {})) ++shown_;
  }
}

}  // namespace sv::game
