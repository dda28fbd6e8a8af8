// The tyres as heard on a shipped car standing on flat ground: silent at rest and in the air,
// the gravel's roll louder and higher the faster the car goes, and a skid when the hand brake
// is held at speed or the car slides sideways.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "game/vehicle/TyreSound.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game::test {
namespace {

TEST(TyreSound, RollShareOfAGroundSpeed) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float speed, lo, hi, share;
  };
  const std::array<Case, 7> cases{{
      {"below the least speed", 0.3f, 0.5f, 30.5f, 0.f},
      {"half way", 15.5f, 0.5f, 30.5f, 0.5f},
      {"past the top holds the top", 80.f, 0.5f, 30.5f, 1.f},
      {"not a number is rest", nan, 0.5f, 30.5f, 0.f},
      {"infinite holds the top", inf, 0.5f, 30.5f, 1.f},
      {"an empty range, moving: the top, not a division by zero", 3.f, 2.f, 2.f, 1.f},
      {"a backwards range, below its least speed", 1.f, 2.f, 1.f, 0.f},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(rollShare(c.speed, c.lo, c.hi), c.share);
  }
}

constexpr double kFrame = 1.0 / 60.0;

// What the tyres play a few frames after the car is set moving: `lift` metres up (0: on
// the ground), at `forward` and `sideways` m/s, the hand brake held or not.
struct Heard {
  bool rolling = false, skidding = false;
  float volume = 0.f, pitch = 0.f;
};

Heard hear(float lift, float forward, float sideways, bool handBrake) {
  LogCapture log;
  World world;
  GameObject* ground = world.createObject("Ground");
  ground->transform().setPosition({0.f, -0.5f, 0.f});
  ground->addComponent<BoxCollider>()->setSize({1000.f, 1.f, 1000.f});
  std::string error;
  auto doc = SceneDocument::load(SceneFiles::defaultContentDir() / "templates" / "cars" / "Jeep.json", error);
  EXPECT_TRUE(doc) << error;
  if (!doc) return {};
  FileTemplate tpl("Jeep", std::move(*doc));
  GameObject* car = world.instantiate(tpl, {0.f, 0.2f, 0.f}, Quat());
  auto* sound = car->addComponent<TyreSound>();
  sound->rollClip = world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("test-roll", 80.f, 0.5f)));
  sound->skidClip = world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("test-skid", 900.f, 0.3f)));
  auto* controller = car->getComponent<CarController>();
  controller->setControlEnabled(true);  // else its parking brake is held
  controller->handBrake = handBrake;
  for (int i = 0; i < 90; ++i) world.step(kFrame);  // settled on its springs
  EXPECT_EQ(controller->wheelsOnGround(), 4);
  EXPECT_FALSE(sound->rollSource()->isPlaying()) << "a car at rest is silent";

  auto* body = car->getComponent<Rigidbody>();
  if (lift > 0.f) car->transform().setPosition(car->transform().position() + Vec3(0.f, lift, 0.f));
  body->setVelocity(car->transform().forward() * forward + car->transform().right() * sideways);
  for (int i = 0; i < 3; ++i) world.step(kFrame);
  if (lift > 0.f) {
    EXPECT_EQ(controller->wheelsOnGround(), 0);
  }
  Heard h;
  h.rolling = sound->rollSource()->isPlaying();
  h.skidding = sound->skidSource()->isPlaying();
  EXPECT_EQ(sound->skidding(), h.skidding);
  h.volume = sound->rollSource()->volume();
  h.pitch = sound->rollSource()->pitch();
  return h;
}

TEST(TyreSound, RollsWithTheGroundSpeedAndSkidsOnAHandBrakeOrASideways) {
  struct Case {
    const char* what;
    float lift, forward, sideways;
    bool handBrake;
    bool rolling, skidding;
  };
  const std::array<Case, 8> cases{{
      {"at rest", 0.f, 0.f, 0.f, false, false, false},
      {"at rest with the hand brake", 0.f, 0.f, 0.f, true, false, false},
      {"slow", 0.f, 3.f, 0.f, false, true, false},
      {"fast", 0.f, 20.f, 0.f, false, true, false},
      {"fast in the air", 30.f, 20.f, 0.f, false, false, false},
      {"hand brake at walking pace", 0.f, 2.f, 0.f, true, true, false},
      {"hand brake at speed", 0.f, 15.f, 0.f, true, true, true},
      {"a sideways slide", 0.f, 2.f, 10.f, false, true, true},
  }};
  std::array<Heard, cases.size()> heard;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    heard[i] = hear(c.lift, c.forward, c.sideways, c.handBrake);
    EXPECT_EQ(heard[i].rolling, c.rolling);
    EXPECT_EQ(heard[i].skidding, c.skidding);
  }
  const Heard& slow = heard[2];
  const Heard& fast = heard[3];
  EXPECT_GT(fast.volume, slow.volume * 1.5f) << "louder with speed";
  EXPECT_GT(fast.pitch, slow.pitch * 1.2f) << "higher with speed";
}

}  // namespace
}  // namespace sv::game::test
