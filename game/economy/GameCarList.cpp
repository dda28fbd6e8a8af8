/*
 * Picks the car the player drives in a level. awake turns the children of its object into the car
 * list, switches off the cars that were not chosen, moves the chosen one to the start point and
 * hands it to the level controller. LoadPlayerCar is a separate check of another stored key,
 * guarded by a digest; it changes currentCar and the settings, but not which car is active.
 */
#include "game/economy/GameCarList.hpp"

#include <fmt/format.h>

#include <string>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GameCarList)

void GameCarList::describe(Describe<GameCarList>& d) {
  d.state("carList", &GameCarList::carList)
      .state("currentCar", &GameCarList::currentCar)
      .state("carStartPointT", &GameCarList::carStartPointT)
      .state("autoCamT", &GameCarList::autoCamT)
      .method("InitGO", &GameCarList::InitGO)
      .method("LoadPlayerCar", &GameCarList::LoadPlayerCar);
}

// A missing object is only logged and its reference is left as it was, so users of either
// reference must test it.
void GameCarList::InitGO() {
  if (GameObject* start = world().find("StartPoint"))
    carStartPointT = &start->transform();
  else
    Log::warning("GameCarList: the start point object StartPoint was not found. This is NO GOOD !");
  if (GameObject* cam = world().find("Camera"))
    autoCamT = &cam->transform();
  else
    Log::warning("GameCarList: the camera rig object Camera was not found. This is NO GOOD !");
}

void GameCarList::awake() {
  InitGO();
  Settings& store = storedSettings(world());
  if (store.hasKey(keys::selectedCarIndex)) currentCar = store.getInt(keys::selectedCarIndex, 0);

  carList.clear();
  // The stored index counts in child order, so reordering the children changes which car a saved
  // choice means.
  for (Transform* child : transform().children()) carList.emplace_back(child);
  const int count = static_cast<int>(carList.size());
  if (count == 0) {
    Log::warning("GameCarList: " + gameObject().name() + " has no cars");
    return;
  }
  if (currentCar < 0 || currentCar >= count) {
    // A garage with more cars than this level, or an edited setting: car 0 rather than a
    // level where every car is switched off.
    Log::warning(fmt::format("GameCarList: SelectedCarIndex {} is not a car of this level, car 0 is used", currentCar));
    currentCar = 0;
  }
  // Needs the index check above: with an index outside the list this loop would switch off every
  // car.
  for (int i = 0; i < count; ++i)
    if (i != currentCar)
      if (Transform* car = carList[static_cast<std::size_t>(i)].get()) car->gameObject().setActive(false);

  const Transform* start = carStartPointT.get();
  // Without a start point the chosen car stays where the scene put it, and the controller is not
  // sent a message either.
  if (!start) return;
  Transform* car = carList[static_cast<std::size_t>(currentCar)].get();
  if (!car) return;
  car->setPosition(start->position());
  car->setRotation(start->rotation());
  // By message: the car list sits below the level controllers, which depend on the economy.
  // A controller that wakes after the list finds the chosen car by its live entrance.
  if (GameObject* main = world().findWithTag("MAIN"))
    world().sendMessage(*main, "SetPlayerCar", Ref<GameObject>(&car->gameObject()));
}

void GameCarList::LoadPlayerCar() {
  Settings& store = storedSettings(world());
  const bool stored = store.hasKey(keys::playerCar);
  bool valid = true;
  // With nothing stored the current car passes as valid, and only the range check below can still
  // reset it.
  if (stored) {
    currentCar = store.getInt(keys::playerCar, 0);
    // The digest covers the index as decimal text: a stored 2 is accepted only beside Md5Sum("2").
    valid = store.getString(Utilities::playerCarVerifyField) == Utilities::Md5Sum(std::to_string(currentCar));
  }
  if (valid && currentCar >= 0 && currentCar < static_cast<int>(carList.size())) return;
  currentCar = 0;
  // Both keys change in one group, so an interrupted write cannot leave an index whose digest no
  // longer fits.
  store.transaction([&] {
    store.setInt(keys::playerCar, 0);
    store.setString(Utilities::playerCarVerifyField, Utilities::Md5Sum("0"));
  });
}

}  // namespace sv::game
