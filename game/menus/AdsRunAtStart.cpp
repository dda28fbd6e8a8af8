#include "game/menus/AdsRunAtStart.hpp"

#include "game/menus/PreviewSceneController.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(AdsRunAtStart)

void AdsRunAtStart::describe(Describe<AdsRunAtStart>&) {}

void AdsRunAtStart::start() { startedAt_ = time().time; }

void AdsRunAtStart::update() {
  PreviewSceneController* preview = gameObject().getComponent<PreviewSceneController>();
  if (!preview) return;
  // Watched every frame rather than at start: the preview schedules its load in its own
  // first frame, which may come after this one.
  const bool playing = world().service<Services>().ads().playing();
  if (playing && !holding_) {
    holding_ = true;
    preview->WaitAds(true);
  } else if (!playing && holding_) {
    holding_ = false;
    const double left = static_cast<double>(preview->waitForAds) - (time().time - startedAt_);
    if (left > 0.0)
      preview->WaitAds(static_cast<float>(left));
    else
      preview->WaitAds(false);
  }
}

}  // namespace sv::game
