#pragma once
// A small hunting level built in code for the level and animal tests: the controller with
// its wallet, two car templates with an entrance zone, the player on foot with a gun, the
// panels, a population of animals on spawn points and the kill statistics.
#include <functional>
#include <optional>
#include <vector>

#include "game/animals/Enemy2.hpp"
#include "game/animals/SpawnPoints.hpp"
#include "game/level/GameController2.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv::game::test {

struct HuntSetup {
  std::optional<int> selectedCar;  // stored "SelectedCarIndex"; absent when empty
  int carCount = 2;
  std::vector<Vec3> spawnPoints{{100.f, 0.f, 100.f}, {900.f, 0.f, 900.f}, {500.f, 0.f, 100.f}};
  int animalCount = 2;
  Vec3 carSpawn{50.f, 0.f, 60.f};
  // Called on each animal before it is created, as a scene file would set its fields.
  std::function<void(Enemy2&, int)> tune;
};

class HuntLevel {
 public:
  explicit HuntLevel(HuntSetup setup = {});

  // Runs frames of a tenth of a second (waits of this level end on exact frames).
  void seconds(double s);
  void frame() { world.step(kFrame); }

  GameObject* object(const char* name) const { return world.find(name); }
  GameObject* panel(const char* name) const;
  bool shown(const char* panelName) const { return panel(panelName)->activeSelf(); }
  GameObject* player() const { return controller->playerFirstPerson.get(); }
  Enemy2* animal(int i) const { return animals.at(static_cast<std::size_t>(i)); }
  // Puts an animal (and its body) at a place, keeping it still.
  void place(Enemy2& e, Vec3 at) const;
  int money() const;

  static constexpr double kFrame = 0.1;

  LogCapture log;
  World world;
  GameController2* controller = nullptr;
  SpawnPoints* population = nullptr;
  std::vector<Enemy2*> animals;

 private:
  HuntSetup setup_;
};

}  // namespace sv::game::test
