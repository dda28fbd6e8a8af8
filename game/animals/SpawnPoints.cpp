/*
 * Scatters the level's animals over the spawn points and later revives collected ones. awake
 * copies the children into permanent lists and working copies; start uses up the working copies in
 * random pairs, so awake must have run first. The permanent spawn point list remains for refills
 * and for GetFarSpawnPoint.
 */
#include "game/animals/SpawnPoints.hpp"

#include <fmt/format.h>

#include "game/animals/Enemy2.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(SpawnPoints)

void SpawnPoints::describe(Describe<SpawnPoints>& d) {
  d.field("animals", &SpawnPoints::animals).routine("Resurrection", &SpawnPoints::Resurrection);
}

void SpawnPoints::awake() {
  for (Transform* child : transform().children()) {
    spawnPoints.emplace_back(child);
    spawnPointsTmp.emplace_back(child);
  }
  if (Transform* container = animals.get())
    for (Transform* child : container->children()) {
      animalList.emplace_back(child);
      animalListTmp.emplace_back(child);
    }
}

void SpawnPoints::start() {
  if (spawnPoints.empty()) {
    if (!animalListTmp.empty())
      Log::warning(fmt::format("SpawnPoints: no spawn points for {} animals; they stay where they were placed",
                               animalListTmp.size()));
    // Leaving here is required: with no points the refill in the loop below would stay empty and
    // there would be nothing to index.
    animalListTmp.clear();
    return;
  }
  // With fewer points than animals the draw would come to an empty list: once every point
  // has an animal, the points are dealt out again, so no point gets a second animal before
  // every point has one.
  if (spawnPoints.size() < animalListTmp.size())
    Log::warning(fmt::format("SpawnPoints: {} spawn points for {} animals; some animals share a spawn point",
                             spawnPoints.size(), animalListTmp.size()));
  Random& rng = random();
  while (!animalListTmp.empty()) {
    // With 5 animals and 3 points, the first three draws use every point once, then the refill
    // gives the last two animals different points.
    if (spawnPointsTmp.empty()) spawnPointsTmp = spawnPoints;
    const int a = rng.range(0, static_cast<int>(animalListTmp.size()));
    const int s = rng.range(0, static_cast<int>(spawnPointsTmp.size()));
    Transform* animal = animalListTmp[static_cast<std::size_t>(a)].get();
    Transform* point = spawnPointsTmp[static_cast<std::size_t>(s)].get();
    // If either object is gone the pair is still removed below, so the loop shrinks the list on
    // every pass and ends.
    if (animal && point) animal->setPosition(point->position());
    animalListTmp.erase(animalListTmp.begin() + a);
    spawnPointsTmp.erase(spawnPointsTmp.begin() + s);
  }
}

Vec3 SpawnPoints::GetFarSpawnPoint(const Transform* player) const {
  const Vec3 from = player ? player->position() : Vec3(0.f);
  float best = 0.f;
  Vec3 result(0.f);
  for (const Ref<Transform>& p : spawnPoints) {
    const Transform* point = p.get();
    if (!point) continue;
    const float d = distance(point->position(), from);
    // The strict comparison keeps the earlier point on a tie.
    if (d > best) {
      result = point->position();
      best = d;
    }
  }
  return result;
}

Routine SpawnPoints::Resurrection(Ref<GameObject> animal) {
  co_await wait::seconds(resurrectionDelay);
  GameObject* o = animal.get();
  // The animal may have been destroyed during the wait, so the reference is resolved only
  // afterwards.
  if (!o) co_return;
  o->setActive(true);
  if (auto* enemy = o->getComponent<Enemy2>()) enemy->Resurrection();
}

}  // namespace sv::game
