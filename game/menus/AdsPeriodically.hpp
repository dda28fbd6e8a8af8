#pragma once
// An advertising slot that counts down a period over and over. Each time the countdown
// runs out is the moment an advert would be shown; the game shows none. The advert service
// plugs in through `showAdvert`, called at each of those moments when set.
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

  // Code hook for an advert service; empty: nothing is shown.
  std::function<void()> showAdvert;
  // How many countdowns ran out since the first frame.
  int advertMoments() const { return moments_; }

  void start() override;
  void update() override;

  static void describe(Describe<AdsPeriodically>& d);

 private:
  int moments_ = 0;
};

}  // namespace sv::game
