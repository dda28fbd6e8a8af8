// The physics module's costs against Bullet on its own, side by side in one run: samples of
// the two alternate and the fastest of each is kept, so a noisy shared machine moves both
// figures together and the ratio stays honest.
//
// The field: N bodies (spheres, as wandering animals) on a grid in the x-z plane, each moving
// at 1 to 3 m/s in its own direction, with N/10 trigger zones among them and no gravity, so
// that every body stays awake, bodies run into each other and through zones all the time.
// The bare world holds the same Bullet objects, built the same way, so both simulate exactly
// the same motion; the engine adds bringing transforms in, writing them back, and the trigger
// bookkeeping with its calls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/Timing.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"

namespace sv::bench {

// Receives the zones' calls, as a gate or a pickup would.
class ZoneCounter : public Behaviour {
  SV_COMPONENT(ZoneCounter, Behaviour)
 public:
  int calls = 0;
  void onTriggerEnter(Collider&) override { ++calls; }
  void onTriggerStay(Collider&) override { ++calls; }
  void onTriggerExit(Collider&) override { ++calls; }
};

SV_REGISTER_COMPONENT(ZoneCounter)

namespace {

struct Placement {
  std::vector<Vec3> bodies, velocities, zones;
};

Placement layout(int n) {
  Placement p;
  Random rnd(42);
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    p.bodies.push_back({2.f * (i % side), 0.f, 2.f * (i / side)});
    float a = rnd.range(0.f, 6.2831853f), s = rnd.range(1.f, 3.f);
    p.velocities.push_back({s * std::cos(a), 0.f, s * std::sin(a)});
  }
  for (int i = 0; i < n / 10; ++i)
    p.zones.push_back({rnd.range(0.f, 2.f * side), 0.f, rnd.range(0.f, 2.f * side)});
  return p;
}

// The engine's field.
struct EngineField {
  World world;
  Physics& physics = Physics::of(world);
  explicit EngineField(const Placement& p) {
    physics.setGravity(Vec3(0.f));
    for (std::size_t i = 0; i < p.bodies.size(); ++i) {
      GameObject* o = world.createObject("Animal");
      o->transform().setPosition(p.bodies[i]);
      auto* rb = o->addComponent<Rigidbody>();
      rb->setVelocity(p.velocities[i]);
      rb->setAngularDrag(0.f);
      o->addComponent<SphereCollider>();
    }
    for (Vec3 z : p.zones) {
      GameObject* o = world.createObject("Zone");
      o->transform().setPosition(z);
      auto* c = o->addComponent<BoxCollider>();
      c->setSize(Vec3(4.f));
      c->setIsTrigger(true);
      o->addComponent<ZoneCounter>();
    }
  }
};

// The same Bullet objects in a world of their own, with nothing around them.
struct BareField {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape sphere{0.5f};
  btBoxShape zoneBox{btVector3(2.f, 2.f, 2.f)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit BareField(const Placement& p) {
    world.setGravity(btVector3(0, 0, 0));
    world.setForceUpdateAllAabbs(false);
    btVector3 inertia;
    sphere.calculateLocalInertia(1.f, inertia);
    // Zones first, bodies after: the order the engine adds them in, so both solve alike.
    for (Vec3 z : p.zones) {
      btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &zoneBox);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(z.x, z.y, z.z)));
      b->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addRigidBody(b.get(), btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      bodies.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < p.bodies.size(); ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, &sphere, inertia);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.bodies[i].x, p.bodies[i].y, p.bodies[i].z)));
      b->setLinearVelocity(btVector3(p.velocities[i].x, p.velocities[i].y, p.velocities[i].z));
      b->setDamping(0.f, 0.f);
      world.addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      bodies.push_back(std::move(b));
    }
  }
  ~BareField() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Placement p = layout(n);
  EngineField engine(p);
  BareField bare(p);
  engine.physics.step(0.02f);  // brings everything in
  bare.world.stepSimulation(0.02f, 0, 0.02f);
  double bestEngine = 1e9, bestBare = 1e9;
  for (auto _ : state) {
    double e = seconds([&] { engine.physics.step(0.02f); });
    double b = seconds([&] { bare.world.stepSimulation(0.02f, 0, 0.02f); });
    bestEngine = std::min(bestEngine, e);
    bestBare = std::min(bestBare, b);
    state.SetIterationTime(e);
  }
  state.counters["engine_us"] = bestEngine * 1e6;
  state.counters["bare_us"] = bestBare * 1e6;
  state.counters["ratio"] = bestEngine / bestBare;
  state.counters["trigger_pairs"] = static_cast<double>(engine.physics.triggerPairCount());
}

void BM_Raycast(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Placement p = layout(n);
  EngineField engine(p);
  engine.physics.step(0.02f);
  btDiscreteDynamicsWorld& world = engine.physics.dynamicsWorld();
  // Rays across the field at body height, as bullets fly, from random points in random
  // directions; both sides cast the same rays into the same world.
  Random rnd(7);
  float side = 2.f * std::ceil(std::sqrt(static_cast<float>(n)));
  struct Ray {
    Vec3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 1000; ++i) {
    float a = rnd.range(0.f, 6.2831853f);
    rays.push_back({{rnd.range(0.f, side), 0.f, rnd.range(0.f, side)}, {std::cos(a), 0.f, std::sin(a)}});
  }
  const float reach = 100.f;
  // The same test with a callback that skips triggers as the engine does, so that both
  // sides also stop at the same hits.
  struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ClosestRayResultCallback::needsCollision(proxy) &&
             static_cast<const btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
    }
  };
  double bestEngine = 1e9, bestBare = 1e9, bestSolid = 1e9;
  int hitsEngine = 0, hitsBare = 0, hitsSolid = 0;
  for (auto _ : state) {
    double e = seconds([&] {
      hitsEngine = 0;
      RaycastHit hit;
      for (const Ray& r : rays) hitsEngine += engine.physics.raycast(r.origin, r.direction, reach, hit);
      benchmark::DoNotOptimize(hit);
    });
    double b = seconds([&] {
      hitsBare = 0;
      for (const Ray& r : rays) {
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * reach;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hitsBare += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
      }
    });
    double sb = seconds([&] {
      hitsSolid = 0;
      for (const Ray& r : rays) {
        btVector3 from(r.origin.x, r.origin.y, r.origin.z);
        btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * reach;
        SolidOnly cb(from, to);
        world.rayTest(from, to, cb);
        hitsSolid += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
      }
    });
    bestEngine = std::min(bestEngine, e);
    bestBare = std::min(bestBare, b);
    bestSolid = std::min(bestSolid, sb);
    state.SetIterationTime(e);
  }
  state.counters["solid_ns_per_ray"] = bestSolid * 1e9 / rays.size();
  state.counters["ratio_same_filter"] = bestEngine / bestSolid;
  state.counters["hits_solid"] = hitsSolid;
  state.counters["engine_ns_per_ray"] = bestEngine * 1e9 / rays.size();
  state.counters["bare_ns_per_ray"] = bestBare * 1e9 / rays.size();
  state.counters["ratio"] = bestEngine / bestBare;
  state.counters["hits_engine"] = hitsEngine;
  state.counters["hits_bare"] = hitsBare;  // also counts zones: Bullet's test sees triggers
}

// A far herd on rolling ground, the way the hunt's animals are built (a capsule, a head and
// legs on child objects) and walked: each step every body is moved on by code, its height
// taken from the ground. One field lets the bodies be dormant (carried asleep), the other
// leaves them dynamic, held up by their contacts with the ground; both take the same moves.
struct HerdField {
  World world;
  Physics& physics = Physics::of(world);
  TerrainCollider* ground = nullptr;
  std::vector<Transform*> animals;
  std::vector<Vec3> headings;
  HerdField(int n, bool dormant) {
    physics.setGravity({0.f, -9.81f, 0.f});
    ground = world.createObject("Ground")->addComponent<TerrainCollider>();
    ground->setHeights(101, 101, [](float x, float z) { return 3.f * std::sin(x / 60.f) + 2.f * std::cos(z / 45.f); });
    Random rnd(5);
    for (int i = 0; i < n; ++i) {
      GameObject* o = world.createObject("Animal");
      const float x = rnd.range(20.f, 980.f), z = rnd.range(20.f, 980.f), a = rnd.range(0.f, 6.2831853f);
      o->transform().setPosition({x, ground->heightAt(x, z), z});
      auto* rb = o->addComponent<Rigidbody>();
      rb->setMass(200.f);
      rb->setDrag(1.f);
      rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
      rb->setDormant(dormant);
      auto* capsule = o->addComponent<CapsuleCollider>();
      capsule->setCenter({0.f, 0.9f, 0.f});
      GameObject* head = world.createObject("Head", &o->transform());
      head->transform().setLocalPosition({0.f, 1.5f, 1.1f});
      head->addComponent<SphereCollider>()->setRadius(0.3f);
      GameObject* legs = world.createObject("Legs", &o->transform());
      legs->transform().setLocalPosition({0.f, 0.4f, 0.f});
      legs->addComponent<BoxCollider>()->setSize({0.5f, 0.8f, 1.4f});
      animals.push_back(&o->transform());
      headings.push_back({std::cos(a), 0.f, std::sin(a)});
    }
  }
  // 3 m/s for one step: x and z by code, y from the ground (what a carried body gets; a
  // dynamic one keeps its own and the contacts correct it).
  void walk(bool onGround) {
    for (std::size_t i = 0; i < animals.size(); ++i) {
      Vec3 p = animals[i]->position() + headings[i] * 0.06f;
      if (p.x < 10.f || p.x > 990.f || p.z < 10.f || p.z > 990.f) headings[i] = -headings[i];
      if (onGround) p.y = ground->heightAt(p.x, p.z);
      animals[i]->setPosition(p);
    }
  }
};

void BM_FarHerd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  HerdField carried(n, true), simulated(n, false);
  for (int i = 0; i < 100; ++i) {  // settle the simulated herd on the ground
    carried.walk(true);
    carried.physics.step(0.02f);
    simulated.walk(false);
    simulated.physics.step(0.02f);
  }
  double bestCarried = 1e9, bestSimulated = 1e9;
  for (auto _ : state) {
    carried.walk(true);
    simulated.walk(false);
    double c = seconds([&] { carried.physics.step(0.02f); });
    double s = seconds([&] { simulated.physics.step(0.02f); });
    bestCarried = std::min(bestCarried, c);
    bestSimulated = std::min(bestSimulated, s);
    state.SetIterationTime(c);
  }
  state.counters["carried_us"] = bestCarried * 1e6;
  state.counters["simulated_us"] = bestSimulated * 1e6;
  state.counters["carried_over_simulated"] = bestCarried / bestSimulated;
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FarHerd)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace sv::bench

BENCHMARK_MAIN();
