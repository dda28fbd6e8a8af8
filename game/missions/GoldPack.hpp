#pragma once
// A money pack's pickup: the player (on foot, tag "PlayerFPS", or the car's pickup zone,
// tag "Player") touching the pack hides its mesh renderer, which is how PrizeMoney knows
// the pack is taken, and the pack is paid through PrizeMoney.GoldFind.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class PrizeMoney;

class GoldPack : public Behaviour {
  SV_COMPONENT(GoldPack, Behaviour)

 public:
  Ref<PrizeMoney> prize;  // designer

  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<GoldPack>& d);
};

}  // namespace sv::game
