// Shapes shared between colliders: colliders whose shapes come out the same hold one Bullet
// shape, a collider that changes its size gets one of its own without touching the others,
// and a shape lasts as long as any collider that holds it.
#include "tests/platform/physics/PhysicsFixture.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sv::test {
namespace {

// The Bullet shape a collider takes part with: its own object's, or its part of its body's.
const btCollisionShape* shapeOf(const Collider& c) {
  if (const btCollisionObject* o = c.bulletObject()) return o->getCollisionShape();
  const Rigidbody* rb = c.attachedRigidbody();
  if (!rb) return nullptr;
  const btCollisionObject* body = rb->bulletBody();
  const btCollisionShape* s = body->getCollisionShape();
  if (!s->isCompound()) return s;
  const auto* compound = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    if (Physics::colliderOf(body, i) == &c) return compound->getChildShape(i);
  return nullptr;
}

template <class C>
const btCollisionShape* shapeOf(GameObject* o) {
  return shapeOf(*o->getComponent<C>());
}

TEST_F(PhysicsTest, CollidersOfTheSameShapeShareItAndAResizedOneGetsItsOwn) {
  GameObject* a = box("A", {0.f, 0.f, 0.f}, Vec3(1.f));
  GameObject* b = box("B", {5.f, 0.f, 0.f}, Vec3(1.f));
  GameObject* scaled = box("Scaled", {10.f, 0.f, 0.f}, Vec3(1.f));
  scaled->transform().setLocalScale(Vec3(2.f));
  GameObject* twice = box("Twice", {15.f, 0.f, 0.f}, Vec3(2.f));
  GameObject* ball = sphere("Ball", {20.f, 0.f, 0.f}, 0.5f);
  steps(1);
  ASSERT_NE(shapeOf<Collider>(a), nullptr);
  EXPECT_EQ(shapeOf<Collider>(a), shapeOf<Collider>(b));
  // The shape is built for the object's scale: a box scaled twice is a box twice the size.
  EXPECT_NE(shapeOf<Collider>(scaled), shapeOf<Collider>(a));
  EXPECT_EQ(shapeOf<Collider>(scaled), shapeOf<Collider>(twice));
  EXPECT_NEAR(scaled->getComponent<Collider>()->bounds().extents.x, 1.f, 1e-4f);
  EXPECT_NE(shapeOf<Collider>(ball), shapeOf<Collider>(a));

  b->getComponent<BoxCollider>()->setSize(Vec3(3.f));
  steps(1);
  EXPECT_NE(shapeOf<Collider>(b), shapeOf<Collider>(a));
  EXPECT_NEAR(b->getComponent<Collider>()->bounds().extents.x, 1.5f, 1e-4f);
  EXPECT_NEAR(a->getComponent<Collider>()->bounds().extents.x, 0.5f, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0.f, 0.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), a);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  b->getComponent<BoxCollider>()->setSize(Vec3(1.f));
  steps(1);
  EXPECT_EQ(shapeOf<Collider>(b), shapeOf<Collider>(a));
}

TEST_F(PhysicsTest, OneAnimalsDeathRadiusLeavesTheOthersOfItsKindAsTheyWere) {
  // Two animals of one kind: a body capsule raised off the root and a head part.
  auto animal = [&](const std::string& name, Vec3 at) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<Rigidbody>()->setIsKinematic(true);
    auto* body = o->addComponent<CapsuleCollider>();
    body->setCenter({0.f, 1.f, 0.f});
    body->setRadius(0.5f);
    sphere(name + "Head", at + Vec3(0.f, 2.f, 0.8f), 0.3f, BodyKind::None, false, &o->transform());
    return o;
  };
  GameObject* dying = animal("Dying", {0.f, 0.f, 0.f});
  GameObject* living = animal("Living", {5.f, 0.f, 0.f});
  steps(1);
  auto* dyingBody = dying->getComponent<CapsuleCollider>();
  auto* livingBody = living->getComponent<CapsuleCollider>();
  ASSERT_NE(shapeOf(*livingBody), nullptr);
  EXPECT_EQ(shapeOf(*dyingBody), shapeOf(*livingBody));
  EXPECT_EQ(shapeOf<Collider>(world.find("DyingHead")), shapeOf<Collider>(world.find("LivingHead")));
  const Bounds livingBounds = livingBody->bounds();

  // Death: the carcass is a trigger half as wide again.
  dyingBody->setIsTrigger(true);
  dyingBody->setRadius(0.75f);
  steps(1);
  EXPECT_NE(shapeOf(*dyingBody), shapeOf(*livingBody));
  EXPECT_NEAR(dyingBody->bounds().extents.x, livingBounds.extents.x + 0.25f, 1e-4f);
  EXPECT_EQ(livingBody->bounds().extents, livingBounds.extents);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({5.f, 1.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), living);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

  // Revival: the old radius, the shape of its kind again.
  dyingBody->setIsTrigger(false);
  dyingBody->setRadius(0.5f);
  steps(1);
  EXPECT_EQ(shapeOf(*dyingBody), shapeOf(*livingBody));
  EXPECT_EQ(livingBody->bounds().extents, livingBounds.extents);
  EXPECT_EQ(dyingBody->bounds().extents, livingBounds.extents);
}

TEST_F(PhysicsTest, AShapeHeldByTwoCollidersOutlivesEitherOfThem) {
  GameObject* first = sphere("First", {0.f, 0.f, 0.f}, 0.5f);
  GameObject* second = sphere("Second", {3.f, 0.f, 0.f}, 0.5f, BodyKind::Kinematic);
  steps(1);
  ASSERT_EQ(shapeOf<Collider>(first), shapeOf<Collider>(second));
  world.destroyImmediate(first);
  steps(1);
  // The body that still holds the shape is hit as before, and a new collider of that size
  // takes up the same shape.
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({3.f, 0.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), second);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  GameObject* third = sphere("Third", {6.f, 0.f, 0.f}, 0.5f);
  steps(1);
  EXPECT_EQ(shapeOf<Collider>(third), shapeOf<Collider>(second));

  // With every holder gone, the next collider of that size gets a shape of the right size.
  world.destroyImmediate(second);
  world.destroyImmediate(third);
  steps(1);
  GameObject* fourth = sphere("Fourth", {9.f, 0.f, 0.f}, 0.5f);
  steps(1);
  ASSERT_TRUE(physics.raycast({9.f, 0.f, -10.f}, vec3::forward, 100.f, hit));
  EXPECT_EQ(hit.gameObject(), fourth);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// A scale change by code reaches the shapes of a body's parts one step after the move,
// whether it scales the body's object (all its parts) or one child part alone; the other
// body of the same kind keeps its size.
TEST_F(PhysicsTest, AScaleSetByCodeReachesTheScaledPartsOfThatBodyAlone) {
  struct Case {
    const char* what;
    bool wholeBody;  // the body's object is scaled, else the child part alone
  };
  for (const Case& c : std::array<Case, 2>{{{"body scaled", true}, {"child part scaled", false}}}) {
    SCOPED_TRACE(c.what);
    World w;
    Physics::of(w).setGravity(Vec3(0.f));
    auto animal = [&](const std::string& name, float x) {
      GameObject* o = w.createObject(name);
      o->transform().setPosition({x, 0.f, 0.f});
      o->addComponent<Rigidbody>()->setIsKinematic(true);
      o->addComponent<BoxCollider>()->setSize(Vec3(1.f));
      GameObject* head = w.createObject(name + "Head", &o->transform());
      head->transform().setLocalPosition({0.f, 3.f, 0.f});
      head->addComponent<SphereCollider>()->setRadius(0.5f);
      return o;
    };
    GameObject* grown = animal("Grown", 0.f);
    GameObject* other = animal("Other", 10.f);
    for (int i = 0; i < 2; ++i) w.step(0.02);
    Collider* grownHead = w.find("GrownHead")->getComponent<Collider>();
    Collider* otherHead = w.find("OtherHead")->getComponent<Collider>();
    const Bounds headBefore = otherHead->bounds();
    const Bounds boxBefore = other->getComponent<Collider>()->bounds();
    ASSERT_NEAR(grownHead->bounds().extents.x, 0.5f, 1e-4f);

    (c.wholeBody ? grown : w.find("GrownHead"))->transform().setLocalScale(Vec3(2.f));
    for (int i = 0; i < 2; ++i) w.step(0.02);
    EXPECT_NEAR(grownHead->bounds().extents.x, 1.f, 1e-4f);
    EXPECT_NEAR(grown->getComponent<Collider>()->bounds().extents.x, c.wholeBody ? 1.f : 0.5f, 1e-4f);
    // Rays find the grown head where it now reaches, and the other animal as it was.
    const float headY = c.wholeBody ? 6.f : 3.f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::of(w).raycast({0.f, headY, -10.f}, vec3::forward, 100.f, hit));
    EXPECT_EQ(hit.collider, grownHead);
    EXPECT_NEAR(hit.distance, 9.f, 1e-3f);
    ASSERT_TRUE(Physics::of(w).raycast({10.f, 3.f, -10.f}, vec3::forward, 100.f, hit));
    EXPECT_EQ(hit.collider, otherHead);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_EQ(otherHead->bounds().extents, headBefore.extents);
    EXPECT_EQ(other->getComponent<Collider>()->bounds().extents, boxBefore.extents);
  }
}

// One animal of a herd changes its parts (a part resized, added, removed, or moved by code):
// its own body's shape follows at the next step, and the shape of another animal of its kind
// stays exactly as it was (same parts, same Bullet shapes, same placements to the bit).
TEST_F(PhysicsTest, APartChangedOnOneAnimalChangesThatBodyAlone) {
  struct Part {
    const btCollisionShape* shape;
    btTransform local;
  };
  // The body's shape as its parts: their shapes and where each sits in the body.
  auto partsOf = [](GameObject* o) {
    std::vector<Part> parts;
    const btCollisionShape* s = o->getComponent<Rigidbody>()->bulletBody()->getCollisionShape();
    if (!s->isCompound()) return parts;
    const auto* compound = static_cast<const btCompoundShape*>(s);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      parts.push_back({compound->getChildShape(i), compound->getChildTransform(i)});
    return parts;
  };
  auto same = [](const std::vector<Part>& a, const std::vector<Part>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].shape != b[i].shape || !(a[i].local == b[i].local)) return false;
    return true;
  };
  struct Change {
    const char* what;
    std::function<void(World&, GameObject*)> apply;
    std::size_t parts;  // the changed animal's parts afterwards
    Vec3 rayFrom;       // a ray along +z from here hits the changed animal's `hits` part...
    const char* hits;   // ...by its object's name (nullptr: nothing there any more)
  };
  const std::array<Change, 4> changes{{
      {"head resized",
       [](World&, GameObject* a) {
         a->transform().find("Head")->gameObject().getComponent<SphereCollider>()->setRadius(0.6f);
       },
       3,
       {0.f, 2.05f, -10.f},
       "Head"},
      {"tail added",
       [](World& w, GameObject* a) {
         GameObject* tail = w.createObject("Tail", &a->transform());
         tail->transform().setLocalPosition({0.f, 1.f, -1.5f});
         tail->addComponent<BoxCollider>()->setSize(Vec3(0.2f));
       },
       4,
       {0.f, 1.f, -10.f},
       "Tail"},
      {"legs removed",
       [](World& w, GameObject* a) { w.destroyImmediate(&a->transform().find("Legs")->gameObject()); },
       2,
       {0.f, 0.3f, -10.f},
       nullptr},
      {"head moved",
       [](World&, GameObject* a) {
         a->transform().find("Head")->setLocalPosition({0.f, 2.5f, 1.2f});
       },
       3,
       {0.f, 2.5f, -10.f},
       "Head"},
  }};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    World w;
    Physics& ph = Physics::of(w);
    ph.setGravity(Vec3(0.f));
    // An animal of the savanna: a capsule raised on the root, a head and legs on children.
    auto animal = [&](const std::string& name, Vec3 at) {
      GameObject* o = w.createObject(name);
      o->transform().setPosition(at);
      o->addComponent<Rigidbody>()->setIsKinematic(true);
      auto* body = o->addComponent<CapsuleCollider>();
      body->setDirection(CapsuleDirection::Z);
      body->setCenter({0.f, 0.9f, 0.f});
      body->setRadius(0.3f);
      body->setHeight(1.6f);
      GameObject* head = w.createObject("Head", &o->transform());
      head->transform().setLocalPosition({0.f, 1.5f, 1.2f});
      head->addComponent<SphereCollider>()->setRadius(0.3f);
      GameObject* legs = w.createObject("Legs", &o->transform());
      legs->transform().setLocalPosition({0.f, 0.3f, 0.f});
      legs->addComponent<BoxCollider>()->setSize({0.4f, 0.6f, 1.2f});
      return o;
    };
    GameObject* changed = animal("Changed", {0.f, 0.f, 0.f});
    GameObject* kept = animal("Kept", {6.f, 0.f, 0.f});
    for (int i = 0; i < 2; ++i) w.step(0.02);
    const std::vector<Part> keptBefore = partsOf(kept);
    const std::vector<Part> changedBefore = partsOf(changed);
    ASSERT_EQ(keptBefore.size(), 3u);
    const Bounds keptBounds = kept->getComponent<Collider>()->bounds();
    // The same ray through the animal that keeps its parts.
    const Vec3 keptRay = change.rayFrom + Vec3(6.f, 0.f, 0.f);
    RaycastHit keptHit;
    const bool keptStruck = ph.raycast(keptRay, vec3::forward, 30.f, keptHit);

    change.apply(w, changed);
    for (int i = 0; i < 2; ++i) w.step(0.02);
    const std::vector<Part> changedAfter = partsOf(changed);
    EXPECT_EQ(changedAfter.size(), change.parts);
    EXPECT_FALSE(same(changedAfter, changedBefore));
    EXPECT_TRUE(same(partsOf(kept), keptBefore));
    EXPECT_EQ(kept->getComponent<Collider>()->bounds().extents, keptBounds.extents);

    RaycastHit hit;
    const bool struck = ph.raycast(change.rayFrom, vec3::forward, 30.f, hit);
    if (change.hits) {
      ASSERT_TRUE(struck);
      EXPECT_EQ(hit.gameObject()->name(), change.hits);
      EXPECT_EQ(hit.rigidbody, changed->getComponent<Rigidbody>());
    } else {
      EXPECT_FALSE(struck);
    }
    RaycastHit keptAfter;
    ASSERT_EQ(ph.raycast(keptRay, vec3::forward, 30.f, keptAfter), keptStruck);
    if (keptStruck) {
      EXPECT_EQ(keptAfter.collider, keptHit.collider);
      EXPECT_EQ(keptAfter.distance, keptHit.distance);
    }
  }
}

}  // namespace
}  // namespace sv::test
