// The shipped hunting level run headless with its scripts, as `savanna sim` runs them: a
// hunt that is paid, counted, reported and respawned, a lion attack that ends in the
// game-over freeze, and the car, the player and a lion over the rolling ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/animals/SpawnPoints.hpp"
#include "game/animals/Stats.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "game/level/FPSInputController.hpp"
#include "game/level/GameController2.hpp"
#include "game/social/GPGSIds.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"
#include "platform/services/GamesService.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {
namespace {

struct HuntRun {
  World world;
  std::ostringstream out;
  int failures = 0;
};

// Runs the hunt scene with a script from content/scripts, seed 7, to the script's end.
void runScript(HuntRun& run, const std::string& script) {
  run.world.random().setSeed(7);
  auto& files = run.world.service<SceneFiles>();
  std::string error;
  auto parsed = Script::load((files.contentDir() / "scripts" / script).string(), error);
  ASSERT_TRUE(parsed) << error;
  ScriptRunner runner(run.world, run.out);
  runner.setScript(std::move(*parsed));
  run.world.scenes().load("hunt");
  run.failures = runner.run({});
}

TEST(HuntScripts, AHuntIsPaidCountedReportedAndTheAnimalComesBackFarAway) {
  HuntRun run;
  runScript(run, "hunt.sim");
  const std::string log = run.out.str();
  EXPECT_EQ(run.failures, 0) << log;
  EXPECT_NE(log.find("FloatingMessage Text.text = \"+2000\""), std::string::npos) << log;
  Settings& store = storedSettings(run.world);
  EXPECT_EQ(store.getInt(keys::money), 2000);
  EXPECT_EQ(store.getString(keys::moneyVerify), Utilities::Md5Sum("2000"));
  auto* gc = GameController2::Instance.get();
  ASSERT_NE(gc, nullptr);
  EXPECT_EQ(gc->stats->score, 25);
  EXPECT_EQ(run.world.service<Services>().games().bestScore(GPGSIds::leaderboard_best_hunters), 25);
  GameObject* zebra = run.world.find("Animals/Zebra1");
  ASSERT_NE(zebra, nullptr);
  // Back (at most a second ago) at the spawn point farthest from where the player stood
  // since the collection; it may have walked or run a few units from there since.
  const Vec3 far = gc->animalSpawnPoints->GetFarSpawnPoint(&gc->playerFirstPerson->transform());
  const Vec3 at = zebra->transform().position();
  EXPECT_LT(distance(Vec3(at.x, 0.f, at.z), Vec3(far.x, 0.f, far.z)), 12.f);
  EXPECT_GT(distance(at, gc->playerFirstPerson->transform().position()), 500.f);
}

TEST(HuntScripts, ALionAttackEndsInTheGameOverFreeze) {
  HuntRun run;
  runScript(run, "lion-attack.sim");
  EXPECT_EQ(run.failures, 0) << run.out.str();
  EXPECT_EQ(run.world.time().timeScale, 0.f);
  auto* gc = GameController2::Instance.get();
  ASSERT_NE(gc, nullptr);
  EXPECT_TRUE(gc->gameOverGui->activeSelf());
  EXPECT_TRUE(gc->statisticPanel->activeSelf());
  EXPECT_FALSE(gc->damagedGui->activeSelf());
  ASSERT_NE(gc->playerFirstPerson.get(), nullptr);
  auto* bridge = gc->playerFirstPerson->getComponent<FPSInputController>();
  ASSERT_NE(bridge, nullptr);
  EXPECT_FALSE(bridge->enabled());
}

TEST(HuntScripts, TheSameSeedAndScriptEndInTheSameStateEveryTime) {
  // Thirty-two animals thinking on random numbers, physics, a charge and a strike: any
  // order that depends on addresses or the wall clock shows up as a different end state.
  std::string first, second;
  for (std::string* end : {&first, &second}) {
    HuntRun run;
    runScript(run, "lion-attack.sim");
    *end = run.out.str() + dumpWorld(run.world).dump();
  }
  EXPECT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second) << "the two runs of one seed differ";
}

// How high an object's origin stands over the ground under it, lowest and highest over the
// frames it was sampled in.
struct Clearance {
  float lo = 1e9f, hi = -1e9f;
  void add(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

TEST(HuntScripts, TheCarThePlayerAndALionFollowTheRollingGround) {
  HuntRun run;
  run.world.random().setSeed(7);
  std::string error;
  auto parsed = Script::load((run.world.service<SceneFiles>().contentDir() / "scripts" / "relief.sim").string(), error);
  ASSERT_TRUE(parsed) << error;
  ScriptRunner runner(run.world, run.out);
  runner.setScript(std::move(*parsed));
  run.world.scenes().load("hunt");
  runner.frame(1.0 / 60.0);  // the scene is built at the first frame
  GameObject* ground = run.world.find("Ground");
  ASSERT_NE(ground, nullptr);
  auto* terrain = ground->getComponent<TerrainCollider>();
  ASSERT_NE(terrain, nullptr);
  auto over = [&](GameObject* o) {
    const Vec3 p = o->transform().position();
    return p.y - terrain->heightAt(p.x, p.z);
  };

  float carAtRest = 0.f, carFoot = 0.f, carTop = 0.f, walkFoot = 0.f, walkTop = 0.f, lionFoot = 0.f, lionTop = 0.f;
  Clearance car, player, lion;
  int wheelsAtTop = -1;
  auto groundUnder = [&](GameObject* o) {
    return terrain->heightAt(o->transform().position().x, o->transform().position().z);
  };
  while (runner.runTime() < 13.99) {
    runner.frame(1.0 / 60.0);
    const double t = runner.runTime();
    GameObject* jeep = run.world.find("Jeep");
    ASSERT_NE(jeep, nullptr);
    if (t > 0.3 && t < 0.45) carAtRest = over(jeep);  // on the flat at its start
    if (t > 0.8 && t < 0.82) carFoot = groundUnder(jeep);
    if (t > 1.2 && t < 7.5) car.add(over(jeep));
    if (t > 7.5 && t < 7.52) {
      carTop = groundUnder(jeep);
      wheelsAtTop = jeep->getComponent<CarController>()->wheelsOnGround();
    }
    if (t > 8.4) {  // out of the car: the player is found only while shown
      GameObject* walker = run.world.find("Player");
      ASSERT_NE(walker, nullptr);
      if (t < 8.42) walkFoot = groundUnder(walker);
      if (t < 11.6) player.add(over(walker));
      if (t > 11.55 && t < 11.57) walkTop = groundUnder(walker);
    }
    GameObject* lion1 = run.world.find("Animals/Lion1");
    ASSERT_NE(lion1, nullptr);
    const Vec3 l = lion1->transform().position();
    if (t > 12.0 && t < 12.02) lionFoot = terrain->heightAt(l.x, l.z);
    if (t > 12.05) {
      lion.add(over(lion1));
      lionTop = terrain->heightAt(l.x, l.z);
    }
  }
  EXPECT_EQ(runner.failures(), 0) << run.out.str();
  // The car climbed out of the hollow onto the track on its wheels: its body kept its height
  // over the ground all the way up, as on the flat at its start.
  EXPECT_GT(carTop - carFoot, 2.5f);
  EXPECT_EQ(wheelsAtTop, 4);
  EXPECT_LT(car.hi - car.lo, 0.35f) << car.lo << " .. " << car.hi;
  EXPECT_NEAR(car.lo, carAtRest, 0.35f);
  // The player walked up the rise on its surface, and the lion ran up it, neither sinking
  // nor left in the air.
  EXPECT_GT(walkTop - walkFoot, 1.2f);
  EXPECT_NEAR(player.lo, 0.f, 0.06f);
  EXPECT_NEAR(player.hi, 0.f, 0.06f);
  EXPECT_GT(lionTop - lionFoot, 1.2f);
  EXPECT_LT(lion.hi - lion.lo, 0.3f) << lion.lo << " .. " << lion.hi;
}

}  // namespace
}  // namespace sv::game
