/*
 * Looks up the player's car from whichever level controller an object carries. mainPlayerCar()
 * finds that object by tag and adds the warnings; levelPlayerCar() stays silent.
 */
#include "game/vehicle/LevelCar.hpp"

#include <string>

#include "game/level/GameController.hpp"
#include "game/level/GameController2.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv::game {

GameObject* levelPlayerCar(const GameObject& main) {
  // GameController comes first: if it is present but has no car, the result is null and
  // GameController2 is not asked.
  if (const GameController* driving = main.getComponent<GameController>()) return driving->playerCar.get();
  if (const GameController2* hunting = main.getComponent<GameController2>()) return hunting->playerCar.get();
  return nullptr;
}

GameObject* mainPlayerCar(World& world, const char* who) {
  GameObject* main = world.findWithTag("MAIN");
  if (!main) {
    Log::warning(std::string(who) + ": no object tagged MAIN");
    return nullptr;
  }
  // Checked apart from the car so that the warning tells a missing controller from a missing car.
  if (!main->getComponent<GameController>() && !main->getComponent<GameController2>()) {
    Log::warning(std::string(who) + ": no level controller on " + main->name());
    return nullptr;
  }
  GameObject* car = levelPlayerCar(*main);
  if (!car) Log::warning(std::string(who) + ": the level has no player car");
  return car;
}

}  // namespace sv::game
