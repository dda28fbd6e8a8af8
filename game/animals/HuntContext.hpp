#pragma once
// What the animals, their map markers and the mini-map need from the running hunting level:
// where the player is, whether they drive, and where kills and strikes are reported. The
// level's controller implements it, so game/level includes game/animals and never the
// reverse.
#include "platform/core/fwd.hpp"

namespace sv::game {

class SpawnPoints;
class Stats;

class HuntContext {
 public:
  // The running level's; nullptr when there is none or its component is gone.
  static HuntContext* current();
  // Called by the implementing component as it becomes the running level's; `owner` is that
  // component, so the context reads as gone once it is destroyed.
  static void setCurrent(Component& owner, HuntContext& context);

  // The player on foot (inactive while driving) and the player's car; nullptr when missing.
  virtual GameObject* playerOnFoot() const = 0;
  virtual GameObject* playerCarObject() const = 0;
  virtual bool isPlayerInCar() const = 0;
  // The population and the kill statistics; nullptr when the level has none.
  virtual SpawnPoints* population() const = 0;
  virtual Stats* killStats() const = 0;
  // An animal struck the player.
  virtual void PlayerDamaged() = 0;
  // Pays an animal's reward.
  virtual void PlayerReward(int _reward) = 0;

 protected:
  ~HuntContext() = default;
};

}  // namespace sv::game
