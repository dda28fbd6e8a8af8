#pragma once
// An advertising slot at the start of a scene. Nothing here starts an advert, but one may
// still be on screen from the scene before (the menu's periodic advert when the player
// started during it). Next to a PreviewSceneController it holds the level load while an
// advert plays (WaitAds(true)) and releases it when the advert ends: the preview's own
// delay, counted from the scene's start, still runs out first; if it already has, the level
// loads at once (WaitAds(false)).
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class AdsRunAtStart : public Behaviour {
  SV_COMPONENT(AdsRunAtStart, Behaviour)

 public:
  // Whether the load is held for an advert now.
  bool holding() const { return holding_; }

  void start() override;
  void update() override;

  static void describe(Describe<AdsRunAtStart>& d);

 private:
  bool holding_ = false;
  double startedAt_ = 0.0;  // scaled time of the first frame
};

}  // namespace sv::game
