#include "game/vehicle/LevelCar.hpp"

#include <string>

#include "game/level/GameController2.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv::game {

GameController2* mainLevelController(World& world, const char* who) {
  GameObject* main = world.findWithTag("MAIN");
  if (!main) {
    Log::warning(std::string(who) + ": no object tagged MAIN");
    return nullptr;
  }
  GameController2* controller = main->getComponent<GameController2>();
  if (!controller) Log::warning(std::string(who) + ": no level controller on " + main->name());
  return controller;
}

GameObject* mainPlayerCar(World& world, const char* who) {
  GameController2* controller = mainLevelController(world, who);
  if (!controller) return nullptr;
  GameObject* car = controller->playerCar.get();
  if (!car) Log::warning(std::string(who) + ": the level has no player car");
  return car;
}

}  // namespace sv::game
