#pragma once
// An advertising slot that counts down a period over and over. Each time the countdown
// runs out, the world's local advert is shown ("menu periodic"), unless one is already on
// screen or the provider has none: then the moment passes with nothing shown and the next
// countdown starts all the same. A scene that should draw the advert holds a
// RewardedAdPanel. Code may put its own action in `showAdvert`; then that runs instead.
#include <functional>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class AdsPeriodically : public Behaviour {
  SV_COMPONENT(AdsPeriodically, Behaviour)

 public:
  // Designer fields.
  bool showImmediate = false;  // the first countdown is 5 s
  float timeToShowAds = 0.f;   // the period in seconds, then the running countdown
  // State: the period.
  float initTimeToShowAds = 0.f;

  // Replaces the local advert at each moment when set.
  std::function<void()> showAdvert;
  // How many countdowns ran out since the first frame.
  int advertMoments() const { return moments_; }
  // How many of them put the local advert on screen.
  int advertsShown() const { return shown_; }

  void start() override;
  void update() override;

  static void describe(Describe<AdsPeriodically>& d);

 private:
  int moments_ = 0;
  int shown_ = 0;
};

}  // namespace sv::game
