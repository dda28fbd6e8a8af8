// Ray casts and the other queries: what they report, which colliders they skip, and that the
// collider behind a hit is the exact one struck, also among a body's several parts.
#include "tests/platform/physics/PhysicsFixture.hpp"

#include <cmath>

#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Random.hpp"
#include "platform/core/World.hpp"

namespace sv::test {
namespace {

TEST_F(PhysicsTest, RaycastReportsPointNormalDistanceAndCollider) {
  // The box is 2 units wide and centred at z 10, so its near face is at z 9. The expected point,
  // distance and normal, which faces back toward the ray's origin, all follow from that.
  GameObject* wall = box("Wall", {0.f, 0.f, 10.f}, Vec3(2.f), BodyKind::Dynamic);
  steps(1);
  RaycastHit hit;
  // With a direction of length 3 the distance must still come out as 9 world units, not as 3
  // multiples of the direction.
  ASSERT_TRUE(physics.raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 3.f}, 100.f, hit));  // direction need not be unit
  EXPECT_NEAR(hit.point.z, 9.f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.f, 1e-4f);
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
  EXPECT_EQ(hit.collider, wall->getComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, wall->getComponent<Rigidbody>());
  EXPECT_EQ(hit.transform, &wall->transform());
  EXPECT_EQ(hit.gameObject(), wall);

  RaycastHit untouched;
  // A marker value no cast would report. It must survive the next five calls, which shows that a
  // failed cast leaves the caller's hit as it was.
  untouched.distance = -7.f;
  EXPECT_FALSE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, 8.9f, untouched));  // stops short
  EXPECT_FALSE(physics.raycast({0.f, 0.f, 0.f}, vec3::back, 100.f, untouched));
  // A zero direction, a NaN origin and a negative reach count as a plain miss.
  EXPECT_FALSE(physics.raycast({0.f, 0.f, 0.f}, Vec3(0.f), 100.f, untouched));
  EXPECT_FALSE(physics.raycast({NAN, 0.f, 0.f}, vec3::forward, 100.f, untouched));
  EXPECT_FALSE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, -1.f, untouched));
  EXPECT_EQ(untouched.distance, -7.f);
  // Infinite reach is cut to a finite ray, not refused.
  EXPECT_TRUE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, INFINITY, untouched));
}

TEST_F(PhysicsTest, RaycastSkipsTriggersUnlessAsked) {
  // The trigger's near surface is at 5 - 1 = 4, in front of the wall's face at 9, so a ray that
  // sees triggers must stop here first.
  GameObject* zone = sphere("Zone", {0.f, 0.f, 5.f}, 1.f, BodyKind::None, true);
  GameObject* wall = box("Wall", {0.f, 0.f, 10.f}, Vec3(2.f));
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), wall);
  ASSERT_TRUE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, 100.f, hit, true));
  EXPECT_EQ(hit.gameObject(), zone);
  EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
  std::vector<RaycastHit> all;
  // The order matters as well as the count: the nearer zone at 4 has to come before the wall at 9.
  EXPECT_EQ(physics.raycastAll({0.f, 0.f, 0.f}, vec3::forward, 100.f, all, {.hitTriggers = true}), 2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject(), zone);
  EXPECT_EQ(all[1].gameObject(), wall);
  EXPECT_NEAR(all[1].distance, 9.f, 1e-3f);
  // The vector still holds two hits from the call above, yet the result must count this call's
  // hits alone.
  EXPECT_EQ(physics.raycastAll({0.f, 0.f, 0.f}, vec3::forward, 100.f, all), 1);
}

// Head and torso have no Rigidbody of their own and hang two levels below the one on the root. A
// hit must name the child object that was struck, but the root's body.
TEST_F(PhysicsTest, RaycastNamesTheStruckPartOfABodyWithSeveralColliders) {
  // An animal: a body capsule on the root, head and body hit zones on child parts that
  // animation moves.
  GameObject* animal = world.createObject("Animal");
  animal->addComponent<Rigidbody>();
  animal->addComponent<CapsuleCollider>()->setIsTrigger(true);
  GameObject* model = world.createObject("Model", &animal->transform());
  GameObject* head = box("Head", {0.f, 2.f, 1.f}, Vec3(0.5f), BodyKind::None, false, &model->transform());
  GameObject* torso = box("Torso", {0.f, 1.f, 0.f}, Vec3(1.f), BodyKind::None, false, &model->transform());
  steps(1);
  RaycastHit hit;
  // At y 2 the ray clears the torso, whose top is at 1.5, and meets the head, which spans y 1.75
  // to 2.25.
  ASSERT_TRUE(physics.raycast({0.f, 2.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), head);
  EXPECT_EQ(hit.rigidbody, animal->getComponent<Rigidbody>());
  ASSERT_TRUE(physics.raycast({0.f, 1.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), torso);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // The head moves on the model (an animation): the next step puts its part there.
  head->transform().setLocalPosition({0.f, 3.f, 1.f});
  steps(1);
  EXPECT_FALSE(physics.raycast({0.f, 2.f, -10.f}, vec3::forward, 9.7f, hit));
  // The head's old place ended at y 2.25, so a hit at y 3 can come only from the moved part.
  ASSERT_TRUE(physics.raycast({0.f, 3.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), head);
  // The body capsule is a trigger: only asked-for rays see it.
  ASSERT_TRUE(physics.raycast({0.f, 0.f, -10.f}, vec3::forward, 100.f, hit, true));
  // At y 0 the ray runs below the torso, whose underside is at 0.5, which leaves the capsule as
  // the only part of the animal in its way.
  EXPECT_EQ(hit.gameObject(), animal);
}

TEST_F(PhysicsTest, QueriesSkipTheIgnoredObjectAndItsChildren) {
  GameObject* player = world.createObject("Player");
  player->addComponent<Rigidbody>()->setIsKinematic(true);
  player->addComponent<CapsuleCollider>();
  sphere("Gun", {0.f, 1.f, 0.5f}, 0.2f, BodyKind::None, false, &player->transform());
  GameObject* wall = box("Wall", {0.f, 0.f, 10.f}, Vec3(2.f));
  steps(1);
  // The filter names one transform, but the gun on the child object has to be skipped with it.
  QueryFilter self{.ignore = &player->transform()};
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0.f, 1.f, -2.f}, vec3::forward, 100.f, hit, self));
  EXPECT_EQ(hit.gameObject(), wall);
  ASSERT_TRUE(physics.raycast({0.f, 1.f, -2.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), player);
  std::vector<Collider*> near;
  // The gun's centre is sqrt(1 + 0.25), about 1.12, from the origin. Less its radius of 0.2 that
  // leaves 0.92, just inside the query sphere of radius 1.
  EXPECT_EQ(physics.overlapSphere({0.f, 0.f, 0.f}, 1.f, near), 2);  // capsule and gun
  EXPECT_EQ(physics.overlapSphere({0.f, 0.f, 0.f}, 1.f, near, self), 0);
}

TEST_F(PhysicsTest, SphereCastFindsWhatARayWouldSlipPast) {
  // The post spans x 0.3 to 0.5, so a ray along x 0 misses it by 0.3 while a sphere of radius 0.5
  // catches its front edge.
  GameObject* post = box("Post", {0.4f, 0.f, 10.f}, {0.2f, 4.f, 0.2f});
  steps(1);
  RaycastHit hit;
  EXPECT_FALSE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, 100.f, hit));
  ASSERT_TRUE(physics.sphereCast({0.f, 0.f, 0.f}, 0.5f, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), post);
  // The sphere touches the edge at x 0.3, z 9.9 when its centre is sqrt(0.25 - 0.09) = 0.4 short
  // of it, at about 9.5. The bounds check only that it stops before the front face.
  EXPECT_GT(hit.distance, 9.f);
  EXPECT_LT(hit.distance, 9.9f);
}

TEST_F(PhysicsTest, HeightFieldMatchesItsHeightFunctionWhereRaysLand) {
  GameObject* g = world.createObject("Ground");
  g->transform().setPosition({-50.f, 2.f, -50.f});
  auto* t = g->addComponent<TerrainCollider>();
  t->setSize({100.f, 80.f});
  // 11 by 9 samples over 100 by 80 units give cells of 10 by 10.
  ASSERT_TRUE(t->setHeights(11, 9, [](float x, float z) { return 3.f * std::sin(x * 0.1f) + 0.05f * z * z * 0.1f; }));
  steps(1);
  Random rnd(7);
  for (int i = 0; i < 200; ++i) {
    // The ground covers x -50 to 50 and z -50 to 30; the points keep 0.1 inside its edges so that
    // each ray lands.
    float x = rnd.range(-49.9f, 49.9f), z = rnd.range(-49.9f, 29.9f);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({x, 100.f, z}, vec3::down, 200.f, hit)) << x << ", " << z;
    // The ray is compared with the collider's own heightAt, not with the function above, which
    // supplies the heights at the samples only.
    EXPECT_NEAR(hit.point.y, t->heightAt(x, z), 2e-3f) << x << ", " << z;
    EXPECT_GT(hit.normal.y, 0.f);
  }
  EXPECT_EQ(t->heightAt(-60.f, 0.f), 2.f);  // outside: the object's height
}

TEST_F(PhysicsTest, VehicleWheelRaysSeeTheGroundThroughTriggers) {
  GameObject* road = box("Road", {0.f, -0.5f, 0.f}, {20.f, 1.f, 20.f});
  // The gate spans y -1 to 3, so both wheel rays start inside the trigger.
  box("Gate", {0.f, 1.f, 0.f}, Vec3(4.f), BodyKind::None, true);
  steps(1);
  btVehicleRaycaster::btVehicleRaycasterResult r;
  void* hit = physics.vehicleRaycaster().castRay(btVector3(0, 2, 0), btVector3(0, -2, 0), r);
  EXPECT_EQ(Physics::colliderOf(static_cast<const btCollisionObject*>(hit)), road->getComponent<Collider>());
  // The road's top is at y 0, halfway along the ray from y 2 to y -2.
  EXPECT_NEAR(r.m_distFraction, 0.5f, 1e-4f);
  EXPECT_NEAR(r.m_hitNormalInWorld.y(), 1.f, 1e-4f);
  // This ray ends at y 1, above the road and still inside the gate, so the trigger alone must give
  // no hit.
  EXPECT_EQ(physics.vehicleRaycaster().castRay(btVector3(0, 2, 0), btVector3(0, 1, 0), r), nullptr);
}

}  // namespace
}  // namespace sv::test
