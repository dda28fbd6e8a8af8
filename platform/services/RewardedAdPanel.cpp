/*
 * Mirrors the advert's state into the scene on each update: the panel's active state follows
 * ads.playing() and the countdown text follows secondsLeft(). start() runs the same pass, and
 * Close() only passes the request on.
 */
#include "platform/services/RewardedAdPanel.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"
#include "platform/ui/Text.hpp"

namespace sv {

SV_REGISTER_COMPONENT(RewardedAdPanel)

void RewardedAdPanel::describe(Describe<RewardedAdPanel>& d) {
  d.field("panel", &RewardedAdPanel::panel)
      .field("countdownText", &RewardedAdPanel::countdownText)
      .field("prefix", &RewardedAdPanel::prefix)
      .method("Close", &RewardedAdPanel::Close);
}

void RewardedAdPanel::Close() { world().service<Services>().ads().close(); }

void RewardedAdPanel::start() { update(); }

void RewardedAdPanel::update() {
  const RewardedAds& ads = world().service<Services>().ads();
  const bool on = ads.playing();
  if (GameObject* p = panel.get(); p && p->activeSelf() != on) p->setActive(on);
  // The -1 used while nothing plays never equals a real count, so the next advert's first number
  // is written even if it repeats the last one shown.
  const int left = on ? ads.secondsLeft() : -1;
  if (left == shownSeconds_) return;  // the text is rebuilt once a second, not every frame
  shownSeconds_ = left;
  if (Text* t = countdownText.get(); t && on) t->text = prefix + std::to_string(left);
}

}  // namespace sv
