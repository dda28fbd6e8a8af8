#pragma once
// The preview scene: after waitForAds seconds it loads one level of its list, the one the
// player chose last ("playerLevel"). An advert shown over the preview holds the load with
// WaitAds(true) and releases it with WaitAds(false) (at once) or WaitAds(delay).
//
// Adding a level is one more name in the scene's `levels` list.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class PreviewSceneController : public Behaviour {
  SV_COMPONENT(PreviewSceneController, Behaviour)

 public:
  // Designer fields.
  float waitForAds = 5.f;           // seconds of scaled time
  std::vector<std::string> levels;  // scene names
  // State: index into levels.
  int currentLevel = 0;

  void LoadGame();
  // true: the pending load is cancelled; false: loads now. By name "WaitAds".
  void WaitAds(bool wait);
  // Loads after `delay` seconds of scaled time. By name "WaitAdsFor".
  void WaitAds(float delay);

  void start() override;

  static void describe(Describe<PreviewSceneController>& d);
};

}  // namespace sv::game
