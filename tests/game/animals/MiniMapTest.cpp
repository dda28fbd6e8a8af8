// The mini-map: its camera and the player's and car's markers follow the heading, the car's
// far marker sits on the rim toward a car out of reach, and each animal's near and far
// markers show where it is, every third frame, until its carcass is collected.
#include <gtest/gtest.h>

#include <cmath>

#include "game/animals/EnemyIcon.hpp"
#include "game/animals/GPSArrow.hpp"
#include "game/animals/MiniMap.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void expectTurn(Quat a, Quat b) { EXPECT_LT(Quat::angle(a, b), 0.05f); }

TemplateRef marker(const char* name) {
  return FunctionTemplate::make(name, [name](World& w, Transform* parent) { return w.createObject(name, parent); });
}

// The hunting level of the fixture with a mini-map: markers and camera made the way a level
// file lists them, the map first so that the animals' icons find it.
class MapLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    level.frame();  // the controller's first frame: the player is in the car
    World& w = level.world;
    GameObject* root = w.createObject("MiniMap");
    auto part = [&](const char* name) { return &w.createObject(name, &root->transform())->transform(); };
    map = root->addComponent<MiniMap>();
    map->playerFpsIndicatorTransform = part("PlayerMarker");
    map->playerCarIndicatorTransformNear = part("CarNear");
    map->playerCarIndicatorTransformFar = part("CarFar");
    map->miniMapCamera = part("Camera");
    map->carDistance = 60.f;
    level.frame();
  }
  GameObject* car() const { return level.controller->playerCar.get(); }
  Transform& player() const { return level.player()->transform(); }
  // On foot at a place, facing a heading.
  void walkTo(Vec3 at, float yaw) {
    if (level.controller->playerInCar) level.controller->ExitCar();
    player().setPositionAndRotation(at, Quat::euler(0.f, yaw, 0.f));
    level.frame();
  }
  // A marked object (not an animal of the population) at a place.
  EnemyIcon* beacon(Vec3 at, bool withFar = true) {
    GameObject* o = level.world.createObject("Beacon");
    o->transform().setPosition(at);
    o->setActive(false);
    auto* icon = o->addComponent<EnemyIcon>();
    icon->iconPrefabNear = marker("Near");
    if (withFar) icon->iconPrefabFar = marker("Far");
    icon->objectsDistance = 50.f;
    icon->maxDistance = 300.f;
    o->setActive(true);
    return icon;
  }
  // Enough frames for the icon's markers to exist (1 s) and be placed (every third frame).
  void settle() { level.seconds(1.5); }

  HuntLevel level;
  MiniMap* map = nullptr;
};

TEST_F(MapLevel, OnFootTheCameraAndPlayerMarkerFollowTheHeading) {
  walkTo({200.f, 3.f, 400.f}, 30.f);
  const Quat down = Quat::euler(90.f, 30.f, 0.f);
  EXPECT_TRUE(map->playerFpsIndicatorTransform->gameObject().activeSelf());
  expectNear(map->playerFpsIndicatorTransform->position(), {200.f, 300.f, 400.f});
  expectTurn(map->playerFpsIndicatorTransform->rotation(), down);
  expectNear(map->miniMapCamera->position(), {200.f, 600.f, 400.f});
  expectTurn(map->miniMapCamera->rotation(), down);
  // The camera looks straight down with the player's facing as the map's up.
  expectNear(map->miniMapCamera->forward(), {0.f, -1.f, 0.f});
  expectNear(map->miniMapCamera->up(), player().forward());
}

TEST_F(MapLevel, TheCarMarkersSwitchAtTheMapsReachAndTheFarOnePointsFromTheRim) {
  struct Case {
    const char* what;
    float offset;  // car east of the player, units
    bool nearShown;
  };
  const Case cases[] = {{"inside", 59.f, true}, {"exactly at the reach", 60.f, false}, {"far", 250.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 carAt = car()->transform().position();
    walkTo(carAt - Vec3(c.offset, 0.f, 0.f), 0.f);
    GameObject& nearMarker = map->playerCarIndicatorTransformNear->gameObject();
    GameObject& farMarker = map->playerCarIndicatorTransformFar->gameObject();
    EXPECT_EQ(nearMarker.activeSelf(), c.nearShown);
    EXPECT_EQ(farMarker.activeSelf(), !c.nearShown);
    if (c.nearShown) continue;
    const Vec3 rim = map->playerFpsIndicatorTransform->position() + Vec3(60.f, 0.f, 0.f);
    expectNear(farMarker.transform().position(), rim);
    // Looking back at the player's marker, then laid flat for the camera above.
    expectTurn(farMarker.transform().rotation(),
               Quat::lookRotation({-1.f, 0.f, 0.f}) * Quat::euler(90.f, 0.f, 0.f));
  }
}

TEST_F(MapLevel, DrivingHidesThePlayerMarkerAndTheNearCarMarkerFollowsTheCar) {
  walkTo(car()->transform().position() - Vec3(200.f, 0.f, 0.f), 0.f);
  const Vec3 farWas = map->playerCarIndicatorTransformFar->position();
  level.controller->EnterCar();
  car()->transform().setPositionAndRotation({700.f, 1.f, 800.f}, Quat::euler(0.f, 120.f, 0.f));
  level.frame();
  EXPECT_FALSE(map->playerFpsIndicatorTransform->gameObject().activeSelf());
  expectNear(map->playerCarIndicatorTransformNear->position(), {700.f, 300.f, 800.f}, 0.05f);
  expectTurn(map->playerCarIndicatorTransformNear->rotation(), Quat::euler(90.f, 120.f, 0.f));
  expectNear(map->miniMapCamera->position(), {700.f, 600.f, 800.f}, 0.05f);
  // Nothing else changes while driving: the far marker stays as it was left.
  EXPECT_TRUE(map->playerCarIndicatorTransformFar->gameObject().activeSelf());
  expectNear(map->playerCarIndicatorTransformFar->position(), farWas);
  // Back on foot near the car: the near marker is where the car was last driven, not moved.
  const Vec3 nearWas = map->playerCarIndicatorTransformNear->position();
  walkTo({690.f, 1.f, 800.f}, 0.f);
  car()->transform().setPosition({720.f, 1.f, 800.f});
  level.frame();
  EXPECT_TRUE(map->playerCarIndicatorTransformNear->gameObject().activeSelf());
  expectNear(map->playerCarIndicatorTransformNear->position(), nearWas);
}

TEST_F(MapLevel, AnAnimalGetsItsNearOrFarMarkerByDistanceAndKeepsThemBeyondTheLimit) {
  walkTo({500.f, 0.f, 500.f}, 0.f);
  struct Case {
    const char* what;
    float north;  // units north of the player
    bool nearShown, farShown;
    Vec3 nearAt, farAt;
  };
  const Case cases[] = {
      {"close", 20.f, true, false, {500.f, 250.f, 520.f}, {0.f, 0.f, 0.f}},
      {"exactly at the near radius", 50.f, false, true, {0.f, 0.f, 0.f}, {500.f, 300.f, 550.f}},
      {"within the limit", 200.f, false, true, {0.f, 0.f, 0.f}, {500.f, 300.f, 550.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyIcon* icon = beacon({500.f, 0.f, 500.f + c.north});
    settle();
    ASSERT_NE(icon->nearMarker(), nullptr);
    ASSERT_NE(icon->farMarker(), nullptr);
    EXPECT_EQ(icon->nearMarker()->activeSelf(), c.nearShown);
    EXPECT_EQ(icon->farMarker()->activeSelf(), c.farShown);
    if (c.nearShown) {
      expectNear(icon->nearMarker()->transform().position(), c.nearAt);
      expectTurn(icon->nearMarker()->transform().rotation(), Quat::euler(90.f, 0.f, 0.f));
    } else {
      expectNear(icon->farMarker()->transform().position(), c.farAt);
      // Turned to look back at the player's marker.
      expectNear(icon->farMarker()->transform().forward(), {0.f, 0.f, -1.f});
    }
  }
  // Beyond the limit: one never in range keeps its markers as made, at the map's origin;
  // one that leaves the range keeps the last state and place.
  EnemyIcon* stray = beacon({500.f, 0.f, 900.f});
  settle();
  expectNear(stray->farMarker()->transform().position(), Vec3(0.f));
  expectNear(stray->nearMarker()->transform().position(), Vec3(0.f));
  EnemyIcon* leaving = beacon({500.f, 0.f, 520.f});
  settle();
  leaving->transform().setPosition({500.f, 0.f, 950.f});
  settle();
  EXPECT_TRUE(leaving->nearMarker()->activeSelf());
  expectNear(leaving->nearMarker()->transform().position(), {500.f, 250.f, 520.f});
}

TEST_F(MapLevel, MarkersAppearAfterASecondAndMoveEveryThirdFrame) {
  walkTo({500.f, 0.f, 500.f}, 0.f);
  EnemyIcon* icon = beacon({510.f, 0.f, 500.f}, false);
  level.seconds(0.9);
  EXPECT_EQ(icon->nearMarker(), nullptr);
  level.seconds(0.2);
  ASSERT_NE(icon->nearMarker(), nullptr);
  EXPECT_EQ(icon->farMarker(), nullptr);  // no far template: no far marker, and no harm
  level.seconds(0.3);
  Transform& near = icon->nearMarker()->transform();
  expectNear(near.position(), {510.f, 250.f, 500.f});
  icon->transform().setPosition({520.f, 0.f, 500.f});
  int frames = 0;
  while (near.position().x < 515.f && frames < 10) {
    level.frame();
    ++frames;
  }
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 3);
  // Out to the far ring without a far marker: only the near one is hidden.
  icon->transform().setPosition({700.f, 0.f, 500.f});
  level.seconds(0.3);
  EXPECT_FALSE(icon->nearMarker()->activeSelf());
}

TEST_F(MapLevel, WhileDrivingTheCarIsTheReferenceAndItsNearMarkerTheAnchor) {
  level.controller->EnterCar();
  car()->transform().setPositionAndRotation({300.f, 1.f, 300.f}, Quat());
  level.frame();
  EnemyIcon* close = beacon({300.f, 0.f, 330.f});
  EnemyIcon* away = beacon({300.f, 0.f, 100.f});
  settle();
  EXPECT_TRUE(close->nearMarker()->activeSelf());
  EXPECT_TRUE(away->farMarker()->activeSelf());
  expectNear(away->farMarker()->transform().position(), {300.f, 300.f, 250.f}, 0.05f);
}

TEST_F(MapLevel, ACollectedAnimalLosesItsMarkersForTheRestOfTheLevel) {
  Enemy2* animal = level.animal(0);
  GameObject& o = animal->gameObject();
  o.setActive(false);
  auto* icon = o.addComponent<EnemyIcon>();
  icon->iconPrefabNear = marker("Near");
  icon->iconPrefabFar = marker("Far");
  icon->objectsDistance = 50.f;
  icon->maxDistance = 2000.f;
  o.setActive(true);
  settle();
  ASSERT_NE(icon->nearMarker(), nullptr);
  animal->GetAnimal();
  level.frame();
  EXPECT_EQ(icon->nearMarker(), nullptr);
  EXPECT_EQ(icon->farMarker(), nullptr);
  EXPECT_FALSE(icon->enabled());
  level.seconds(7.0);  // the population brings it back after 5 s
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_EQ(animal->hp, 100);
  EXPECT_EQ(icon->nearMarker(), nullptr);
  EXPECT_EQ(level.world.find("Near"), nullptr);
}

TEST_F(MapLevel, ShowingAnAnimalAgainReplacesItsMarkersInsteadOfLeavingStrays) {
  walkTo({500.f, 0.f, 500.f}, 0.f);
  EnemyIcon* icon = beacon({500.f, 0.f, 520.f});
  settle();
  GameObject* first = icon->nearMarker();
  icon->gameObject().setActive(false);
  icon->gameObject().setActive(true);
  settle();
  EXPECT_NE(icon->nearMarker(), first);
  int nears = 0;
  for (GameObject* root : level.world.roots()) nears += root->name() == "Near";
  EXPECT_EQ(nears, 1);
}

TEST(EnemyIcon, WithoutAMapTheAnimalsCarryNoMarkers) {
  HuntLevel level;
  GameObject* o = level.world.createObject("Beacon");
  o->setActive(false);
  auto* icon = o->addComponent<EnemyIcon>();
  icon->iconPrefabNear = marker("Near");
  o->setActive(true);
  level.seconds(2.0);
  EXPECT_EQ(o->getComponent<EnemyIcon>(), nullptr);
  EXPECT_EQ(level.world.find("Near"), nullptr);
}

TEST(GPSArrow, HoversAboveItsObjectAndTurnsWithIt) {
  World world;
  GameObject* followed = world.createObject("Car");
  followed->transform().setPositionAndRotation({10.f, 2.f, 30.f}, Quat::euler(0.f, 90.f, 0.f));
  GameObject* arrow = world.createObject("Arrow");
  const Quat own = Quat::euler(90.f, 0.f, 0.f);
  arrow->transform().setRotation(own);
  arrow->addComponent<GPSArrow>()->player = &followed->transform();
  world.step(0.1);
  expectNear(arrow->transform().position(), {10.f, 72.f, 30.f});
  expectTurn(arrow->transform().rotation(), Quat::euler(0.f, 90.f, 0.f) * own);
  followed->transform().setRotation(Quat::euler(0.f, 180.f, 0.f));
  world.step(0.1);
  expectTurn(arrow->transform().rotation(), Quat::euler(0.f, 180.f, 0.f) * own);
}

}  // namespace
}  // namespace sv::game::test
