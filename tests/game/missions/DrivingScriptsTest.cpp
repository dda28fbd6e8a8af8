// The shipped driving levels played to their ends by their scripts, as `savanna sim` runs
// them, with what the scripts cannot see checked here: the wallet's digest after every
// prize, the frozen level, packs that stay collected, the righted car, normal time after
// restart and menu.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "game/level/GUIController2.hpp"
#include "game/level/GameController.hpp"
#include "game/missions/FinishTrigger.hpp"
#include "game/missions/Timer.hpp"
#include "game/vehicle/TyreSound.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {
namespace {

// One step of the game, passed to both `World::step` and `ScriptRunner::frame`, so sixty calls
// make one second before the time scale is applied.
constexpr double kFrame = 1.0 / 60.0;

// The runner is built on `world` and `out` and so is declared after them: members are destroyed in
// reverse order, which takes the runner down first.
struct DriveRun {
  World world;
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;

  // Order matters here: the random seed is fixed and the script is in place before the scene load
  // is asked for, so the run is repeatable from its first frame. A script that fails to load is
  // reported and the runner is left without one.
  DriveRun(const std::string& scene, const std::string& script) {
    world.random().setSeed(3);
    std::string error;
    auto parsed = Script::load((world.service<SceneFiles>().contentDir() / "scripts" / script).string(), error);
    // An ASSERT would not compile here, because it returns from the enclosing function with a
    // value that a constructor cannot give. The check on `parsed` below keeps the empty result
    // from being dereferenced.
    EXPECT_TRUE(parsed) << error;
    runner = std::make_unique<ScriptRunner>(world, out);
    if (parsed) runner->setScript(std::move(*parsed));
    world.scenes().load(scene);
  }
  int run() { return runner->run({}); }
  GameObject* find(const char* path) const { return world.find(path); }
  Settings& store() { return storedSettings(world); }
};

TEST(DrivingScripts, TheCourseIsWonInTimeAndItsMoneyPackStaysTaken) {
  DriveRun run("drive-course", "drive-course-win.sim");
  EXPECT_EQ(run.run(), 0) << run.out.str();
  // One character per pack, in pack order: '0' is taken and '1' is still there. So "01" means that
  // Pack0 was collected and Pack1 was left, which the reload below confirms in the scene.
  EXPECT_EQ(run.store().getString(keys::moneyPack), "01");
  EXPECT_EQ(run.store().getInt(keys::money), 500);
  // The digest is taken over the decimal text of the amount, not over its binary value.
  EXPECT_EQ(run.store().getString(keys::moneyVerify), Utilities::Md5Sum("500"));
  // The next run of the level finds the pack gone and the other one there.
  run.world.scenes().load("drive-course");
  // The settings live in the same world, so they outlast the scene. One frame lets the newly
  // loaded level come up before its objects are looked for.
  run.world.step(kFrame);
  EXPECT_EQ(run.find("MoneyPacks/Pack0"), nullptr);
  EXPECT_NE(run.find("MoneyPacks/Pack1"), nullptr);
}

TEST(DrivingScripts, TheCourseLostOnTimeFreezesTheLevelUnderTheTimeOutMenu) {
  DriveRun run("drive-course", "drive-course-timeout.sim");
  EXPECT_EQ(run.run(), 0) << run.out.str();
  // A frozen level runs at a tiny time scale and not at zero, so a comparison with 0 would fail
  // here.
  EXPECT_FLOAT_EQ(run.world.time().timeScale, 1e-9f);
  EXPECT_TRUE(run.world.service<Audio>().paused());
  GameObject* car = run.find("Cars/Jeep");
  ASSERT_NE(car, nullptr);
  // Taken as a copy, since a reference could follow the car and make the comparison below pass
  // whatever happened.
  const Vec3 before = car->transform().position();
  // Sixty more frames are a full second of unscaled time. The car's position must be exactly equal
  // afterwards, not merely close.
  for (int i = 0; i < 60; ++i) run.runner->frame(kFrame);
  EXPECT_EQ(car->transform().position(), before);
  auto* clock = run.find("GUIController/Clock")->getComponent<Timer>();
  EXPECT_TRUE(clock->reported());
  // The trailing space is part of the text and the comparison is exact.
  EXPECT_EQ(clock->text(), "Time is out ");
}

TEST(DrivingScripts, TwoLapsPayCubeByCubeWithTheWalletStoredWithItsDigestEachTime) {
  DriveRun run("drive-laps", "drive-laps.sim");
  int last = 0, changes = 0;
  // The level is stepped here frame by frame instead of through `run()`, because the digest has to
  // be checked right after each change of the wallet. The limit of 20 seconds ends the loop if the
  // script does not ask to quit.
  while (!run.world.quitRequested() && run.runner->runTime() < 20.0) {
    run.runner->frame(kFrame);
    const int money = run.store().getInt(keys::money, 0);
    // Only frames that change the stored amount are counted, so two prizes falling in one frame
    // would show up as a single change and fail the count of eleven.
    if (money == last) continue;
    ++changes;
    last = money;
    EXPECT_EQ(run.store().getString(keys::moneyVerify), Utilities::Md5Sum(std::to_string(money))) << money;
  }
  // `run()` is not called in this test, so its exit code is not there to check and the runner's
  // failure count is read directly.
  EXPECT_EQ(run.runner->failures(), 0) << run.out.str();
  EXPECT_EQ(changes, 11);  // ten cubes and one pack
  EXPECT_EQ(last, 8700);
  auto* gc = run.find("MAIN")->getComponent<GameController>();
  EXPECT_TRUE(gc->paused);
  EXPECT_FLOAT_EQ(run.world.time().timeScale, 1e-9f);
}

TEST(DrivingScripts, TheRaceEndsOnlyAfterEveryGateInOrder) {
  DriveRun run("drive-race", "drive-race.sim");
  EXPECT_EQ(run.run(), 0) << run.out.str();
  auto* finish = run.find("Finish")->getComponent<FinishTrigger>();
  EXPECT_TRUE(finish->AllCheckPointsChecked());
}

TEST(DrivingScripts, ACarOnItsRoofIsRightedByTheResetButtonAndUndented) {
  DriveRun run("drive-laps", "drive-rollover.sim");
  while (run.runner->runTime() < 3.1) run.runner->frame(kFrame);
  // Looked up once while the level is running and used again after the script has ended, which
  // relies on the level staying loaded until then.
  auto* gui = run.find("MAIN")->getComponent<GUIController2>();
  EXPECT_TRUE(gui->resetCarBtn->activeSelf()) << "on its roof with the player inside";
  EXPECT_FALSE(gui->enterExitBtn->activeSelf());
  // The script has already been played up to 3.1 seconds; this takes it to its end, by which time
  // the car must have been righted.
  EXPECT_EQ(run.run(), 0) << run.out.str();
  GameObject* car = run.find("Cars/Jeep");
  ASSERT_NE(car, nullptr);
  // The car's own up axis turned into world space: its y is the cosine of the tilt, so more than
  // 0.99 means within about 8 degrees of upright.
  EXPECT_GT((car->transform().rotation() * Vec3(0.f, 1.f, 0.f)).y, 0.99f);
  // Shows that the roof landing did dent the body. Without it, the mesh check below would also
  // pass for a car that was never damaged.
  EXPECT_NE(run.out.str().find("MeshDeformation.impacts = 1"), std::string::npos) << run.out.str();
  auto* body = run.find("Cars/Jeep/Body")->getComponent<MeshFilter>();
  ASSERT_TRUE(body->mesh);
  EXPECT_EQ(body->mesh->primitive(), PrimitiveType::Cube) << "the dented copy is gone";
  EXPECT_FALSE(gui->resetCarBtn->activeSelf());
  EXPECT_TRUE(gui->enterExitBtn->activeSelf());
}

TEST(DrivingScripts, EachLevelPausesAndResumesAndLeavesInNormalTime) {
  DriveRun run("drive-laps", "drive-pause.sim");
  EXPECT_EQ(run.run(), 0) << run.out.str();
  EXPECT_EQ(run.world.time().timeScale, 1.f);
  EXPECT_FALSE(run.world.service<Audio>().paused());
  const std::string log = run.out.str();
  std::size_t menus = 0;
  // Each search starts one character past the last match, so the same line is not counted twice,
  // and `npos` ends the loop.
  for (std::size_t at = log.find("scene \"menu\" loaded"); at != std::string::npos;
       at = log.find("scene \"menu\" loaded", at + 1))
    ++menus;
  EXPECT_EQ(menus, 2u);
}

TEST(DrivingScripts, TheMenusWorkWithKeysAndAGamePad) {
  DriveRun run("drive-laps", "drive-menu-keys.sim");
  EXPECT_EQ(run.run(), 0) << run.out.str();
  EXPECT_EQ(run.world.scenes().current(), "menu");
  EXPECT_EQ(run.world.time().timeScale, 1.f);
}

TEST(DrivingLevels, EachLevelDrivesTheCarChosenInTheGarage) {
  // The position in this list is the stored car index: 0 is the Jeep, 2 the Truck and 4 the Racer.
  const std::array<const char*, 5> cars{"Jeep", "Buggy", "Truck", "Pickup", "Racer"};
  for (const char* scene : {"drive-course", "drive-laps", "drive-race"})
    for (int chosen = 0; chosen < static_cast<int>(cars.size()); ++chosen) {
      SCOPED_TRACE(std::string(scene) + " " + cars[static_cast<std::size_t>(chosen)]);
      // A new world for each pair of level and car, so no stored choice or loaded scene carries
      // over from the pair before.
      World world;
      world.service<SceneFiles>();  // the scene files' loader
      // Stored before the scene is loaded, so that the level finds the choice when it sets up its
      // cars.
      storedSettings(world).setInt(keys::selectedCarIndex, chosen);
      world.scenes().load(scene);
      world.step(kFrame);
      world.step(kFrame);
      GameObject* main = world.find("MAIN");
      ASSERT_NE(main, nullptr);
      auto* gc = main->getComponent<GameController>();
      GameObject* car = gc->playerCar.get();
      ASSERT_NE(car, nullptr);
      EXPECT_EQ(car->name(), cars[static_cast<std::size_t>(chosen)]);
      EXPECT_TRUE(car->activeInHierarchy());
      for (const char* other : cars) {
        if (other == car->name()) continue;
        // The four other cars must not be found under "Cars", whether they were removed or only
        // switched off.
        EXPECT_EQ(world.find((std::string("Cars/") + other).c_str()), nullptr) << other;
      }
      ASSERT_NE(gc->spawnPoint(), nullptr);
      EXPECT_EQ(gc->spawnPoint()->parent(), &car->transform());
      EXPECT_TRUE(gc->playerInCar);
      auto* tyres = car->getComponent<TyreSound>();
      ASSERT_NE(tyres, nullptr);
      EXPECT_TRUE(tyres->rollClip && tyres->skidClip) << "the shipped tyre clips load";
    }
}

// The shipped car driven with the keys: silent standing, its tyres' roll louder and higher as
// it gathers speed, and a skid when the hand brake is pulled at speed.
TEST(DrivingLevels, TheCarsTyresAreHeardAsItDrivesAndSkidOnTheHandBrake) {
  World world;
  world.random().setSeed(3);
  world.service<SceneFiles>();  // the scene files' loader
  std::string error;
  // W goes down at one second and has no release, so the car is still under throttle when Space
  // goes down at 4.5 seconds.
  auto script = Script::parse("tyres", "at 1 key down W\nat 4.5 key down Space\n", error);
  ASSERT_TRUE(script) << error;
  std::ostringstream out;
  ScriptRunner runner(world, out);
  runner.setScript(std::move(*script));
  world.scenes().load("drive-laps");
  auto until = [&](double t) {
    while (runner.runTime() < t) runner.frame(kFrame);
  };
  // Just before W goes down at one second, so the car is still standing and both sounds must be
  // silent.
  until(0.9);
  GameObject* car = world.find("Cars/Jeep");
  ASSERT_NE(car, nullptr);
  auto* tyres = car->getComponent<TyreSound>();
  ASSERT_NE(tyres, nullptr);
  AudioSource* roll = tyres->rollSource();
  AudioSource* skid = tyres->skidSource();
  ASSERT_TRUE(roll && skid);
  EXPECT_FALSE(roll->isPlaying());
  EXPECT_FALSE(skid->isPlaying());
  until(2.5);
  ASSERT_TRUE(roll->isPlaying());
  // Kept by value as the measure for 4.4 seconds, when the car has been accelerating for longer.
  const float volume = roll->volume(), pitch = roll->pitch();
  // A tenth of a second before the hand brake, so that silence of the skid here belongs to
  // straight driving alone.
  until(4.4);
  ASSERT_TRUE(roll->isPlaying());
  EXPECT_GT(roll->volume(), volume);
  EXPECT_GT(roll->pitch(), pitch);
  EXPECT_FALSE(skid->isPlaying()) << "driving straight on does not skid";
  // The brake has been on for 0.2 seconds, which must be enough for the skid to be heard.
  until(4.7);
  EXPECT_TRUE(skid->isPlaying());
  EXPECT_TRUE(tyres->skidding());
}

}  // namespace
}  // namespace sv::game
