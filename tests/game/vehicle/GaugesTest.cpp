// The dashboard needles: the angle for a reading, the speedometer's ground speed from the
// car's body on every third frame, and the rev counter fed with the engine speed.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "game/vehicle/EngineSound.hpp"
#include "game/vehicle/Needle.hpp"
#include "game/vehicle/SpeedReadout.hpp"
#include "game/vehicle/Speedometr.hpp"
#include "game/vehicle/Tachometr.hpp"
#include "game/vehicle/TachometrFeed.hpp"
#include "game/vehicle/WheelDust.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarController.hpp"
#include "tests/game/vehicle/CarLevel.hpp"

namespace sv::game::test {
namespace {

// The needle's turn about z in degrees, as -angle would have been given.
float needleZ(const Transform& t) {
  // Both folds accept a full turn as no turn, since 360 + 360 leaves 0 after fmod. A tilt about x
  // or y is reported here, but the z angle is still returned, so the calling test runs on.
  Vec3 e = t.localEulerAngles();
  EXPECT_NEAR(std::fmod(e.x + 360.f, 360.f), 0.f, 1e-3f);
  EXPECT_NEAR(std::fmod(e.y + 360.f, 360.f), 0.f, 1e-3f);
  // A dial angle of 45 is applied as -45 and read back here as 315, while -90 is applied as 90 and
  // read back unchanged.
  return e.z;  // in [0, 360)
}

TEST(Needle, AngleForAReading) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float value, top;
    int lo, hi;
    float angle;
  };
  // The sweep from -90 to 180 is 270 degrees, so 75 of 150 gives -90 + 0.5 * 270 = 45. The
  // difference between the two int limits in the last row does not fit in an int, so the sweep
  // must not be computed in int.
  const std::array<Case, 10> cases{{
      {"at rest", 0.f, 150.f, -90, 180, -90.f},
      {"half way", 75.f, 150.f, -90, 180, 45.f},
      {"at the top", 150.f, 150.f, -90, 180, 180.f},
      {"above the top holds the end stop", 400.f, 150.f, -90, 180, 180.f},
      {"a negative reading counts by its size", -75.f, 150.f, -90, 180, 45.f},
      {"no range, at rest", 0.f, 0.f, -90, 180, -90.f},
      {"no range, moving: the end stop, not a division by zero", 5.f, 0.f, -90, 180, 180.f},
      {"not a number counts as rest", nan, 150.f, -90, 180, -90.f},
      {"an infinite reading holds the end stop", inf, 150.f, -90, 180, 180.f},
      {"extreme designer angles do not overflow", 1.f, 1.f, std::numeric_limits<int>::min(),
       std::numeric_limits<int>::max(), static_cast<float>(std::numeric_limits<int>::max())},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(needleAngle(c.value, c.top, c.lo, c.hi), c.angle);
  }
}

// Borrowed pointers to components in a level's world. They are to be used only while that level
// exists.
struct Gauges {
  Speedometr* speedo = nullptr;
  Tachometr* tacho = nullptr;
  Rigidbody* body = nullptr;
};

// Runs inside the CarLevel build callback and leaves both dials unlinked to the car, so the tests
// can check that they find it themselves.
Gauges gauges(CarLevel& l) {
  Gauges g;
  GameObject* dial = l.world.createObject("Speedo");
  dial->addComponent<SpriteRenderer>();
  g.speedo = dial->addComponent<Speedometr>();
  GameObject* rev = l.world.createObject("Tacho");
  rev->addComponent<SpriteRenderer>();
  g.tacho = rev->addComponent<Tachometr>();
  g.body = l.car->addComponent<Rigidbody>();
  // Without gravity and drag the body keeps the velocity a test gives it, so a reading taken some
  // frames later can be compared with an exact number.
  g.body->setUseGravity(false);
  g.body->setDrag(0.f);
  // The yaw makes the car's axes differ from the world's. At 10 m/s ahead the world z part is only
  // about 8.66 m/s, so a speed read from world z alone would show about 31 km/h, not 36.
  l.car->transform().setRotation(Quat::euler(0.f, 30.f, 0.f));
  return g;
}

TEST(Speedometr, FindsItsSpriteAndTheCarAndRestsAtTheMinimum) {
  Gauges g;
  // The callback runs while the level is constructed and writes into g, so g has to be declared
  // first.
  CarLevel level([&](CarLevel& l) { g = gauges(l); });
  level.frame();
  EXPECT_EQ(g.speedo->image.get(), g.speedo->getComponent<SpriteRenderer>());
  EXPECT_EQ(g.speedo->car(), &level.car->transform());
  EXPECT_EQ(g.tacho->car(), &level.car->transform());
  EXPECT_NEAR(needleZ(g.speedo->transform()), 90.f, 1e-3f);  // -(-90)
  EXPECT_NEAR(needleZ(g.tacho->transform()), 90.f, 1e-3f);
}

TEST(Speedometr, ReadsTheGroundSpeedInTheCarsFrameOnEveryThirdFrame) {
  struct Case {
    const char* what;
    Vec3 local;  // velocity in the car's own axes, m/s
    float kmh;
  };
  // 10 m/s times 3.6 is 36 km/h. The sideways row has the same size, since 6 and 8 combine to 10.
  // The vertical part is left out, so the climbing row also stays at 36.
  const std::array<Case, 5> cases{{
      {"ahead", {0.f, 0.f, 10.f}, 36.f},
      {"reversing reads positive", {0.f, 0.f, -10.f}, 36.f},
      {"sliding sideways counts", {6.f, 0.f, 8.f}, 36.f},
      {"falling straight down reads 0", {0.f, -20.f, 0.f}, 0.f},
      {"climbing counts only along the ground", {0.f, 5.f, 10.f}, 36.f},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Gauges g;
    // A new level for each case starts the frame counter afresh; otherwise the third frame would
    // fall at a different place in each pass.
    CarLevel level([&](CarLevel& l) { g = gauges(l); });
    level.frame();
    // The cases are written in the car's axes, but the body takes world axes, so the velocity is
    // turned by the car's rotation first.
    g.body->setVelocity(level.car->transform().transformDirection(c.local));
    level.frame();  // counter 2: no measurement yet
    EXPECT_FLOAT_EQ(g.speedo->currentSpeed, 0.f);
    level.frame();  // counter 3: measured (the body keeps its speed without drag or gravity)
    EXPECT_NEAR(g.speedo->currentSpeed, c.kmh, 0.01f);
    // For 36 km/h the angle is -90 + 0.24 * 270 = -25.2. Taken from 360 that is 385.2, and fmod
    // brings it to 25.2, inside the range needleZ returns.
    EXPECT_NEAR(needleZ(g.speedo->transform()), std::fmod(360.f - needleAngle(c.kmh, 150.f, -90, 180), 360.f), 0.05f);
    g.body->setVelocity(Vec3(0.f));
    // These are frames 4 and 5, between measurements. The next single frame is the sixth, where
    // the stop is finally measured.
    level.frames(2);
    EXPECT_NEAR(g.speedo->currentSpeed, c.kmh, 0.01f) << "the stored reading is kept between measurements";
    level.frame();
    EXPECT_FLOAT_EQ(g.speedo->currentSpeed, 0.f);
  }
}

// The digital speed follows the speedometer's reading in whole km/h and keeps to the
// dial's window whatever the reading.
TEST(SpeedReadout, ShowsTheSpeedometersReadingInWholeKmh) {
  // Values go to the nearest whole number and stay within 0 to 999. Not-a-number has to be caught
  // before the conversion to int, which is undefined for it.
  const std::array<std::pair<float, int>, 6> values{
      {{0.f, 0}, {36.4f, 36}, {36.5f, 37}, {-5.f, 0}, {1e9f, 999}, {std::nanf(""), 0}}};
  for (auto [kmh, shown] : values) EXPECT_EQ(readoutValue(kmh), shown) << kmh;

  Speedometr* speedo = nullptr;
  Text* text = nullptr;
  CarLevel level([&](CarLevel& l) {
    speedo = l.world.createObject("Speedo")->addComponent<Speedometr>();
    GameObject* o = l.world.createObject("Readout");
    text = o->addComponent<Text>();
    // No reference to the speedometer is set here; the readout has to find it by itself for the 88
    // below to appear.
    o->addComponent<SpeedReadout>();
  });
  level.frame();
  EXPECT_EQ(text->text, "0");
  speedo->currentSpeed = 87.6f;  // no car body: the reading stays as set
  level.frame();
  EXPECT_EQ(text->text, "88");
}

TEST(Speedometr, ACarWithoutABodyKeepsTheLastReading) {
  Speedometr* speedo = nullptr;
  CarLevel level([&](CarLevel& l) { speedo = l.world.createObject("Speedo")->addComponent<Speedometr>(); });
  // Twice the dial's top of 150: the needle stops at the end, but the stored reading must not be
  // cut down to 150.
  speedo->currentSpeed = 300.f;
  // Four frames include the third, when a measurement falls due, so the reading has to survive
  // that one too.
  level.frames(4);
  EXPECT_EQ(speedo->currentSpeed, 300.f);
  EXPECT_NEAR(needleZ(speedo->transform()), 180.f, 1e-3f);  // -180 held at the end stop
}

TEST(Tachometr, ShowsWhatItIsGivenAndTheFeedGivesTheEngineSpeed) {
  Gauges g;
  CarController* engine = nullptr;
  CarLevel level([&](CarLevel& l) {
    g = gauges(l);
    l.car->addComponent<BoxCollider>();
    engine = l.car->addComponent<CarController>();
  });
  level.frame();
  g.tacho->SetCurrentRpm(20000.f);
  level.frame();
  EXPECT_NEAR(needleZ(g.tacho->transform()), 180.f, 1e-3f);
  g.tacho->SetCurrentRpm(4000.f);  // half of 8000: 45 degrees
  level.frame();
  EXPECT_NEAR(needleZ(g.tacho->transform()), 315.f, 1e-3f);

  // The feed is added only after the hand-set values are checked, because it replaces them with
  // the engine speed.
  g.tacho->gameObject().addComponent<TachometrFeed>();
  engine->setEngineRunning(true);
  level.frames(3);
  // Rules out a match of two zeros in the comparison that follows.
  EXPECT_GT(engine->engineRpm(), 0.f);
  EXPECT_FLOAT_EQ(g.tacho->currentRPM, engine->engineRpm());
}

TEST(Speedometr, ALevelWithoutAControllerLeavesTheNeedleAtRestWithALine) {
  // Capturing begins before the world is built, so a line logged at any point of its start is
  // caught.
  LogCapture log;
  World world;
  world.beginBuild();
  auto* speedo = world.createObject("Speedo")->addComponent<Speedometr>();
  world.endBuild();
  world.step(0.125);
  EXPECT_EQ(speedo->car(), nullptr);
  EXPECT_TRUE(log.contains("Speedometr: no object tagged MAIN"));
  EXPECT_NEAR(needleZ(speedo->transform()), 90.f, 1e-3f);
}

// The engine is heard while it runs, higher and louder up the rev range, and falls silent
// when it stops.
TEST(EngineSound, PlaysWhileTheEngineRunsWithAPitchFollowingItsSpeed) {
  EXPECT_FLOAT_EQ(revShare(3500.f, 7000.f), 0.5f);
  EXPECT_FLOAT_EQ(revShare(9000.f, 7000.f), 1.f);
  EXPECT_FLOAT_EQ(revShare(std::nanf(""), 7000.f), 0.f);
  // With no range the share is 0 even at 3000, unlike needleAngle, which goes to the end stop when
  // a moving reading has no range.
  EXPECT_FLOAT_EQ(revShare(3000.f, 0.f), 0.f);

  CarController* engine = nullptr;
  EngineSound* sound = nullptr;
  CarLevel level([&](CarLevel& l) {
    l.car->addComponent<Rigidbody>()->setUseGravity(false);
    l.car->addComponent<BoxCollider>();
    engine = l.car->addComponent<CarController>();
    sound = l.car->addComponent<EngineSound>();
    sound->clip = l.world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("test-engine", 110.f, 0.5f)));
  });
  level.frame();
  ASSERT_NE(sound->source(), nullptr);
  EXPECT_EQ(sound->source()->gameObject().name(), "EngineSound");
  EXPECT_FALSE(sound->source()->isPlaying());
  engine->setEngineRunning(true);
  level.frames(3);
  ASSERT_TRUE(sound->source()->isPlaying());
  EXPECT_TRUE(sound->source()->loop);
  // The share comes from the engine speed after the last frame. Pitch runs in a straight line from
  // idlePitch at 0 to topPitch at 1, so a share of 0.5 would lie midway between them.
  const float t = revShare(engine->engineRpm(), sound->topRPM);
  EXPECT_GT(t, 0.f);
  EXPECT_NEAR(sound->source()->pitch(), sound->idlePitch + (sound->topPitch - sound->idlePitch) * t, 0.05f);
  engine->setEngineRunning(false);
  level.frame();
  EXPECT_FALSE(sound->source()->isPlaying());
}

// Dust leaves the rear wheels while the car moves fast enough, and settles when it stops.
TEST(WheelDust, PuffsLeaveTheRearWheelsWhileTheCarMovesAndSettleWhenItStops) {
  Rigidbody* body = nullptr;
  WheelDust* dust = nullptr;
  CarLevel level([&](CarLevel& l) {
    body = l.car->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setDrag(0.f);
    l.car->addComponent<BoxCollider>();
    auto* car = l.car->addComponent<CarController>();
    // Two bare child objects stand for the rear wheels, as only their transforms are handed to the
    // controller.
    car->rearWheels = {&l.world.createObject("WheelRL", &l.car->transform())->transform(),
                       &l.world.createObject("WheelRR", &l.car->transform())->transform()};
    dust = l.car->addComponent<WheelDust>();
    dust->poolSize = 8;
  });
  level.frame();
  EXPECT_EQ(dust->activePuffs(), 0);
  body->setVelocity(Vec3(0.f, 0.f, 2.f));  // below the threshold
  level.frames(4);
  EXPECT_EQ(dust->activePuffs(), 0);
  body->setVelocity(Vec3(0.f, 0.f, 15.f));
  level.frames(4);
  EXPECT_GT(dust->activePuffs(), 0);
  EXPECT_LE(dust->activePuffs(), 8) << "the pool is reused, never grown";
  body->setVelocity(Vec3(0.f));
  level.frames(12);  // 1.5 s, longer than a puff lives
  EXPECT_EQ(dust->activePuffs(), 0);
}

}  // namespace
}  // namespace sv::game::test
