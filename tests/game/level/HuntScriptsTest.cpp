// The shipped hunting level run headless with its two scripts, as `savanna sim` runs them:
// a hunt that is paid, counted, reported and respawned, and a lion attack that ends in the
// game-over freeze.
#include <gtest/gtest.h>

#include <sstream>

#include "game/animals/SpawnPoints.hpp"
#include "game/animals/Stats.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "game/economy/Utilities.hpp"
#include "game/level/FPSInputController.hpp"
#include "game/level/GameController2.hpp"
#include "game/social/GPGSIds.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"
#include "platform/services/GamesService.hpp"
#include "platform/services/Services.hpp"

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

}  // namespace
}  // namespace sv::game
