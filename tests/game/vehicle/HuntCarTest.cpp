// The car of the shipped hunting level: its light buttons, horn, gauges and map pointer, as
// a player in the car uses them.
#include <gtest/gtest.h>

#include <sstream>

#include "game/level/GameController2.hpp"
#include "game/vehicle/CarArrow.hpp"
#include "game/vehicle/CarLights.hpp"
#include "game/vehicle/Speedometr.hpp"
#include "game/vehicle/Tachometr.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/ui/Image.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {
namespace {

// Each check comes 0.1 after the tap it follows, so the tap has been handled by then. The engine
// key is pressed well before quit, which leaves it time to turn before the gauges are compared.
constexpr const char* kScript = R"(
at 0.5 tap Canvas/CarControls/LeftLight
at 0.6 expect Jeep CarLights.leftLightOn true
at 1.0 tap Canvas/CarControls/Hazard
at 1.0 tap Canvas/CarControls/Headlights
at 1.1 expect Jeep CarLights.emergencyLightOn true
at 1.1 expect Jeep CarLights.frontLightOn true
at 1.2 tap Canvas/CarControls/Horn
at 1.5 press E
at 3.5 quit
)";

TEST(HuntCar, TheLevelsButtonsWorkTheCarsLampsAndHornAndTheGaugesFollowTheCar) {
  World world;
  // A fixed seed makes the level's random draws the same on each run.
  world.random().setSeed(7);
  world.service<SceneFiles>();  // the content folder's scenes
  std::string error;
  auto script = Script::parse("car.sim", kScript, error);
  // Stops the test here with the parser's message, because the script is dereferenced and moved
  // into the runner below.
  ASSERT_TRUE(script) << error;
  std::ostringstream out;
  ScriptRunner runner(world, out);
  runner.setScript(std::move(*script));
  world.scenes().load("hunt");
  // The checks from here on look at the state the script left behind. The runner's output is
  // printed if its result is not 0.
  EXPECT_EQ(runner.run({}), 0) << out.str();

  GameController2* level = GameController2::Instance.get();
  ASSERT_NE(level, nullptr);
  GameObject* car = level->playerCar.get();
  ASSERT_NE(car, nullptr);
  CarLights* lights = car->getComponent<CarLights>();
  ASSERT_NE(lights, nullptr);
  EXPECT_TRUE(lights->emergencyOn());
  EXPECT_TRUE(car->transform().find("Spotlight1")->gameObject().activeSelf());
  EXPECT_EQ(car->transform().find("HeadLamps")->gameObject().getComponent<Renderer>()->sharedMaterial()->name(),
            "car-lamp-on");
  ASSERT_NE(lights->hornSource(), nullptr);
  // The single tap must give exactly one play, neither lost nor repeated in later frames.
  EXPECT_EQ(lights->hornSource()->playCount(), 1u);
  // Checks the wiring in the scene itself: the lights must hold the image of the very button the
  // script tapped.
  EXPECT_EQ(lights->btnEmergencyLight.get(), world.find("Canvas/CarControls/Hazard")->getComponent<Image>());

  auto* speedo = world.find("CarCamera/Speedometer/Needle")->getComponent<Speedometr>();
  EXPECT_EQ(speedo->car(), &car->transform());
  // E started the engine: the rev counter shows the engine's speed.
  auto* tacho = world.find("CarCamera/RevCounter/Needle")->getComponent<Tachometr>();
  const CarController* engine = car->getComponent<CarController>();
  EXPECT_GT(engine->engineRpm(), 0.f);
  EXPECT_FLOAT_EQ(tacho->currentRPM, engine->engineRpm());

  auto* pointer = world.find("CarPointer")->getComponent<CarArrow>();
  EXPECT_EQ(pointer->target(), &car->transform());
  // The pointer hangs 20 units above the car. The tolerance of 0.5 allows for small differences in
  // height between the two.
  EXPECT_NEAR(pointer->transform().position().y, car->transform().position().y + 20.f, 0.5f);
}

}  // namespace
}  // namespace sv::game
