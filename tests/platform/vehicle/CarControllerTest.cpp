// The shipped cars drive on the physics world: throttle moves a car only with control
// enabled and a running engine, the start-up holds it for its second, clearing control lets
// go of the pedals, and steering, reverse and the rev counter behave as a driver expects.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/vehicle/CarPaint.hpp"
#include "platform/vehicle/CarUserControl.hpp"

namespace sv::test {

namespace {

// The main colour the first painted panel is drawn with.
Color firstPanelColor(CarPaint& paint) {
  Renderer* r = paint.parts.empty() ? nullptr : paint.parts[0].get();
  return r ? r->material().color() : Color::clear();
}

constexpr double kFrame = 1.0 / 60.0;

// A flat ground and the car templates to stand on it.
class CarWorld {
 public:
  CarWorld() {
    GameObject* ground = world.createObject("Ground");
    ground->transform().setPosition({0.f, -0.5f, 0.f});
    ground->addComponent<BoxCollider>()->setSize({1000.f, 1.f, 1000.f});
  }
  // One of the car templates, standing on the ground and settled on its springs.
  CarController* car(const std::string& name = "Jeep") {
    std::string error;
    auto doc = SceneDocument::load(SceneFiles::defaultContentDir() / "templates" / "cars" / (name + ".json"), error);
    EXPECT_TRUE(doc) << error;
    if (!doc) return nullptr;
    FileTemplate tpl(name, std::move(*doc));
    GameObject* o = world.instantiate(tpl, {0.f, 0.2f, 0.f}, Quat());
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    run(1.5);
    return o->getComponent<CarController>();
  }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.step(kFrame);
  }
  World world;
};

class CarTest : public ::testing::Test, public CarWorld {
 public:
  using Fixture = CarWorld;
};

TEST_F(CarTest, ThrottleDrivesOnlyWithControlAndARunningEngineAfterTheStartUp) {
  CarController* c = car();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->isReady());
  EXPECT_EQ(c->wheelsOnGround(), 4);
  c->throttleInput = 1.f;

  run(1.0);  // neither control nor engine
  EXPECT_LT(c->speedKmh(), 0.5f);
  c->setEngineRunning(true);
  run(1.0);  // engine, no control
  EXPECT_LT(c->speedKmh(), 0.5f);
  c->setEngineRunning(false);
  c->setControlEnabled(true);
  run(1.0);  // control, no engine
  EXPECT_LT(c->speedKmh(), 0.5f);

  c->startEngine();
  EXPECT_TRUE(c->engineStarting());
  run(0.9);  // still starting
  EXPECT_FALSE(c->engineRunning());
  EXPECT_LT(c->speedKmh(), 0.5f);
  run(0.2);
  EXPECT_TRUE(c->engineRunning());
  EXPECT_FALSE(c->engineStarting());
  run(3.0);
  float driving = c->speedKmh();
  EXPECT_GT(driving, 20.f);
  EXPECT_GT(c->forwardSpeed(), 0.f);
  EXPECT_GT(c->transform().position().z, 5.f) << "it drove forward";

  c->setControlEnabled(false);  // the pedal is still down, but nobody drives
  run(0.5);
  float after = c->speedKmh();
  EXPECT_LT(after, driving);
  run(4.0);
  EXPECT_LT(c->speedKmh(), 1.f) << "a car without a driver comes to rest";
}

TEST_F(CarTest, TheDriversKeysAndStickDriveBrakeAndSteerOnlyWhileTheCarTakesInput) {
  CarController* c = car();
  ASSERT_NE(c, nullptr);
  c->gameObject().addComponent<CarUserControl>();
  Input& in = world.service<Input>();
  in.keyEvent(Key::W, true);
  run(1.0);
  EXPECT_EQ(c->throttleInput, 0.f) << "no control: the keys do nothing";
  c->setControlEnabled(true);
  c->setEngineRunning(true);
  run(2.0);
  EXPECT_EQ(c->throttleInput, 1.f);
  EXPECT_GT(c->forwardSpeed(), 3.f);

  // Against the motion the same key pair brakes first, then reverses.
  in.keyEvent(Key::W, false);
  in.keyEvent(Key::Down, true);
  run(0.1);
  EXPECT_EQ(c->throttleInput, 0.f);
  EXPECT_EQ(c->brakeInput, 1.f);
  run(4.0);
  EXPECT_LT(c->forwardSpeed(), -0.5f);
  EXPECT_EQ(c->throttleInput, -1.f);
  in.keyEvent(Key::Down, false);

  // A stick's half tilt steers half way; Space holds the hand brake.
  in.axisEvent("Horizontal", 0.5f);
  in.keyEvent(Key::Space, true);
  run(0.1);
  EXPECT_FLOAT_EQ(c->steerInput, 0.5f);
  EXPECT_TRUE(c->handBrake);
}

TEST_F(CarTest, StoppingTheEngineCancelsItsStartUp) {
  CarController* c = car();
  ASSERT_NE(c, nullptr);
  c->setControlEnabled(true);
  c->throttleInput = 1.f;
  c->startEngine();
  run(0.5);
  c->setEngineRunning(false);  // the driver got out during the start-up
  run(2.0);
  EXPECT_FALSE(c->engineRunning());
  EXPECT_LT(c->speedKmh(), 0.5f);
}

TEST_F(CarTest, SteersReversesAndRevs) {
  CarController* c = car();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->engineRpm(), 0.f);
  c->setControlEnabled(true);
  c->startEngine();
  run(1.5);
  EXPECT_NEAR(c->engineRpm(), c->idleRpm, 1.f);

  c->throttleInput = 1.f;
  c->steerInput = 1.f;  // right: toward +x
  run(2.0);
  EXPECT_GT(c->transform().position().x, 1.f);
  EXPECT_GT(c->engineRpm(), c->idleRpm);
  EXPECT_LE(c->engineRpm(), c->maxRpm);

  c->steerInput = 0.f;
  c->throttleInput = -1.f;  // against the motion: brakes first, then reverses
  run(4.0);
  EXPECT_LT(c->forwardSpeed(), -1.f);
  EXPECT_EQ(c->currentGear(), -1);

  // Nonsense intents are taken as none.
  c->throttleInput = std::nanf("");
  c->steerInput = 1e30f;
  run(0.5);
  EXPECT_TRUE(isFinite(c->transform().position()));
}

TEST_F(CarTest, EveryShippedCarHasWheelsAnEntranceARoofAndItsOwnPaint) {
  const std::array<const char*, 3> names{"Jeep", "Buggy", "Truck"};
  std::vector<Color> paints;
  std::vector<float> masses;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CarController* c = car(name);
    ASSERT_NE(c, nullptr);
    GameObject& o = c->gameObject();
    EXPECT_EQ(c->wheelsOnGround(), 4);
    GameObject* entrance = nullptr;
    for (Transform* t : o.transform().children())
      if (t->gameObject().compareTag("CarEntrance")) entrance = &t->gameObject();
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(entrance->getComponent<Collider>(), nullptr);
    EXPECT_TRUE(entrance->getComponent<Collider>()->isTrigger());
    Transform* roof = o.transform().find("Roof");
    ASSERT_NE(roof, nullptr);
    EXPECT_TRUE(roof->gameObject().getComponent<Collider>()->isTrigger());
    auto* paint = o.getComponent<CarPaint>();
    ASSERT_NE(paint, nullptr);
    ASSERT_FALSE(paint->parts.empty());
    EXPECT_EQ(firstPanelColor(*paint), paint->color);
    paints.push_back(paint->color);
    masses.push_back(o.getComponent<Rigidbody>()->mass());

    // Each drives off under full throttle.
    c->setControlEnabled(true);
    c->setEngineRunning(true);
    c->throttleInput = 1.f;
    run(2.0);
    EXPECT_GT(c->speedKmh(), 15.f);
    world.destroyImmediate(&o);
  }
  EXPECT_NE(paints[0], paints[1]);
  EXPECT_NE(paints[1], paints[2]);
  EXPECT_NE(masses[0], masses[1]);
  EXPECT_NE(masses[1], masses[2]);
}

TEST_F(CarTest, AHiddenCarStandsStillAndDrivesAgainWhenShown) {
  CarController* c = car();
  ASSERT_NE(c, nullptr);
  c->setControlEnabled(true);
  c->setEngineRunning(true);
  c->throttleInput = 1.f;
  c->gameObject().setActive(false);
  Vec3 parked = c->transform().position();
  run(1.0);
  EXPECT_EQ(c->transform().position(), parked);
  c->gameObject().setActive(true);
  run(2.0);
  EXPECT_GT(c->speedKmh(), 15.f);
  EXPECT_EQ(c->wheelsOnGround(), 4);
}

TEST(CarRepeatability, TheSameDriveEndsInTheSamePlaceEveryTime) {
  auto drive = [] {
    CarTest::Fixture f;
    CarController* c = f.car("Buggy");
    c->setControlEnabled(true);
    c->setEngineRunning(true);
    c->throttleInput = 1.f;
    c->steerInput = -0.6f;
    f.run(3.0);
    c->handBrake = true;
    f.run(1.0);
    return std::pair{c->transform().position(), c->engineRpm()};
  };
  auto first = drive();
  auto second = drive();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  EXPECT_GT(length(first.first), 5.f);
}

TEST_F(CarTest, ACarWithoutARigidbodySaysSoOnceAndDoesNothing) {
  LogCapture log;
  GameObject* o = world.createObject("Cart");
  auto* c = o->addComponent<CarController>();
  c->setControlEnabled(true);
  c->setEngineRunning(true);
  c->throttleInput = 1.f;
  run(0.5);
  EXPECT_FALSE(c->isReady());
  EXPECT_EQ(c->speedKmh(), 0.f);
  int lines = 0;
  for (const auto& l : log.lines())
    if (l.text.find("has no Rigidbody") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace sv::test
