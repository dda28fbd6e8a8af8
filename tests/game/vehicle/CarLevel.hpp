#pragma once
// A small level built in code for the car's components: the level controller on "MAIN"
// with a player car of the test's making, run frame by frame.
#include "game/level/GameController2.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv::game::test {

class CarLevel {
 public:
  // `build` adds the test's objects inside the level's build, so they are created with it.
  template <class Build>
  explicit CarLevel(Build build) {
    world.beginBuild();
    main = world.createObject("MAIN");
    main->setTag("MAIN");
    controller = main->addComponent<GameController2>();
    car = world.createObject("Car");
    build(*this);
    world.endBuild();
    // After its creation: the controller makes its car from a template, which these
    // tests do not have.
    controller->playerCar = car;
  }
  CarLevel() : CarLevel([](CarLevel&) {}) {}

  void frame() { world.step(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // An eighth of a second: blink halves and waits fall on exact frames in float.
  static constexpr double kFrame = 0.125;

  LogCapture log;
  World world;
  GameObject* main = nullptr;
  GameController2* controller = nullptr;
  GameObject* car = nullptr;
};

}  // namespace sv::game::test
