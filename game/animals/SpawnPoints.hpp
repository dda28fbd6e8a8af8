#pragma once
// The animal population of a hunting level. Its object's direct children are the spawn
// points; `animals` names the container whose direct children are the animals. It scatters
// the animals over distinct spawn points on the first frame, tells which spawn point lies
// farthest from the player, and brings collected animals back after a delay.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class SpawnPoints : public Behaviour {
  SV_COMPONENT(SpawnPoints, Behaviour)

 public:
  // Designer field: the container of the level's animals.
  Ref<Transform> animals;
  // Filled on creation, in child order; animalList never changes afterwards (collected
  // animals stay listed).
  std::vector<Ref<Transform>> spawnPoints;
  std::vector<Ref<Transform>> animalList;

  // The position of the spawn point farthest from `player` (the earlier one on a tie; the
  // origin when there are none). A missing player counts as standing at the origin.
  Vec3 GetFarSpawnPoint(const Transform* player) const;
  // Started by the message "Resurrection" with the collected animal as argument: waits the
  // respawn delay, shows the animal again and brings it back to life.
  Routine Resurrection(Ref<GameObject> animal);

  void awake() override;
  void start() override;

  static void describe(Describe<SpawnPoints>& d);

 private:
  std::vector<Ref<Transform>> animalListTmp;
  std::vector<Ref<Transform>> spawnPointsTmp;
  float resurrectionDelay = 5.f;  // seconds of scaled time
};

}  // namespace sv::game
