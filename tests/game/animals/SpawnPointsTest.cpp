// The animal population: the first placement over distinct spawn points, the far spawn
// point, and the respawn of collected animals.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/physics/Rigidbody.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

// The given counts and places go into a setup that each test hands to HuntLevel. Keeping the
// animals still also matters to the checks below, which compare positions for exact equality, so
// even a small drift would fail them.
HuntSetup herd(int animals, std::vector<Vec3> points) {
  HuntSetup s;
  s.animalCount = animals;
  s.spawnPoints = std::move(points);
  // Standing idle and kinematic, so that animals sharing a point are not pushed apart.
  s.tune = [](Enemy2& e, int) {
    e.anims = {"idle"};
    e.getComponent<Rigidbody>()->setIsKinematic(true);
  };
  return s;
}

// How many animals stand on each spawn point after the first frame.
std::map<int, int> animalsPerPoint(HuntLevel& level) {
  // Keys are indexes into the population's spawnPoints, values the animals found there. A point
  // with no animal gets no entry, so the size of the map is the number of occupied points.
  std::map<int, int> count;
  for (Enemy2* e : level.animals) {
    const auto& points = level.population->spawnPoints;
    auto it = std::find_if(points.begin(), points.end(),
                           [&](const Ref<Transform>& p) { return p->position() == e->transform().position(); });
    EXPECT_NE(it, points.end()) << e->gameObject().name() << " is on no spawn point";
    // EXPECT_NE records a failure but carries on, so this check keeps an unmatched animal from
    // being counted under an index one past the last point.
    if (it != points.end()) ++count[static_cast<int>(it - points.begin())];
  }
  return count;
}

// Well away from the origin, where the hidden player stands until the first update.
const std::vector<Vec3> kFour{{110.f, 0.f, 110.f}, {120.f, 0.f, 110.f}, {130.f, 0.f, 110.f}, {140.f, 0.f, 110.f}};

TEST(SpawnPoints, ListsChildrenInOrderAndGivesEveryAnimalAPointOfItsOwn) {
  HuntLevel level(herd(4, kFour));
  ASSERT_EQ(level.population->spawnPoints.size(), 4u);
  EXPECT_EQ(level.population->spawnPoints[2]->gameObject().name(), "Point2");
  ASSERT_EQ(level.population->animalList.size(), 4u);
  EXPECT_EQ(level.population->animalList[3]->gameObject().name(), "Animal3");
  level.frame();
  auto count = animalsPerPoint(level);
  // Four entries with a count of 1 each mean that no point was left out and none was used twice.
  EXPECT_EQ(count.size(), 4u);
  for (auto [point, n] : count) EXPECT_EQ(n, 1) << point;
}

TEST(SpawnPoints, FewerPointsThanAnimalsShareThePointsEvenly) {
  HuntLevel level(herd(5, {kFour[0], kFour[1]}));
  level.frame();
  auto count = animalsPerPoint(level);
  // Fatal on purpose: count[0] or count[1] below would insert a zero for a missing key and blur
  // the failure.
  ASSERT_EQ(count.size(), 2u);
  // Five animals over two points give 3 and 2. Taking min and max leaves open which point receives
  // the extra animal.
  EXPECT_EQ(std::min(count[0], count[1]), 2);
  EXPECT_EQ(std::max(count[0], count[1]), 3);
  EXPECT_TRUE(level.log.contains("SpawnPoints: 2 spawn points for 5 animals; some animals share a spawn point"));
}

TEST(SpawnPoints, WithoutSpawnPointsTheAnimalsStayWhereTheyWere) {
  HuntLevel level(herd(2, {}));
  // Placed before the first frame, so a first placement that moved animals without having any
  // points would show up here.
  level.place(*level.animal(1), Vec3(70.f, 0.f, 80.f));
  level.frame();
  EXPECT_EQ(level.animal(1)->transform().position(), Vec3(70.f, 0.f, 80.f));
  // With an empty list there is no farthest point, and the result is the zero vector.
  EXPECT_EQ(level.population->GetFarSpawnPoint(&level.animal(1)->transform()), Vec3(0.f));
}

TEST(SpawnPoints, FarSpawnPointIsTheFarthestAndTheFirstOnATie) {
  HuntLevel level(herd(1, {{0.f, 0.f, 10.f}, {10.f, 0.f, 0.f}, {0.f, 0.f, -10.f}, {3.f, 0.f, 0.f}}));
  level.frame();
  Transform& player = level.world.createObject("Probe")->transform();
  EXPECT_EQ(level.population->GetFarSpawnPoint(&player), Vec3(0.f, 0.f, 10.f));  // three at 10: the first
  player.setPosition(Vec3(0.f, 0.f, 9.f));
  // From z = 9 the distances are 1, about 13.5, 19 and about 9.5, so the third point wins without
  // a tie.
  EXPECT_EQ(level.population->GetFarSpawnPoint(&player), Vec3(0.f, 0.f, -10.f));
  player.setPosition(Vec3(0.f, 5.f, 0.f));  // height counts too
  EXPECT_EQ(level.population->GetFarSpawnPoint(&player), Vec3(0.f, 0.f, 10.f));
}

TEST(SpawnPoints, TwoRespawnsCloseTogetherMayShareTheFarPoint) {
  HuntLevel level(herd(2, kFour));
  level.frame();
  level.controller->ExitCar();
  // From the origin the points in kFour grow farther with x, from about 156 units for the first to
  // about 178 for the last, which makes kFour[3] the far point.
  level.player()->transform().setPosition(Vec3(0.f));
  for (Enemy2* e : level.animals) {
    e->ApplyDamage(100, Vec3(0.f));
    // Both are collected without a frame in between, so their waits run side by side and end with
    // the player in the same place.
    e->GetAnimal();
  }
  level.seconds(5.1);
  for (Enemy2* e : level.animals) {
    EXPECT_TRUE(e->gameObject().activeSelf());
    EXPECT_EQ(e->transform().position(), kFour[3]);
  }
}

TEST(SpawnPoints, ARespawnStopsWithTheManagersObject) {
  HuntLevel level(herd(1, kFour));
  level.frame();
  Enemy2& e = *level.animal(0);
  e.ApplyDamage(100, Vec3(0.f));
  e.GetAnimal();
  level.population->gameObject().setActive(false);
  // Switching the manager's object back on does not resume the pending respawn. The six seconds
  // that follow are longer than the usual wait, so an animal still hidden afterwards shows that
  // the respawn was dropped rather than late.
  level.population->gameObject().setActive(true);
  level.seconds(6.0);
  EXPECT_FALSE(e.gameObject().activeSelf());
}

}  // namespace
}  // namespace sv::game::test
