// The shipped hunting level with its animals copied to N, against its two peers, in one run:
// a plain loop doing the animals' think, turn, move and distance checks on flat arrays
// (with the engine's maths and random generator), and the same Bullet bodies stepped in a
// Bullet world of their own. Samples of each side alternate and the fastest of each is
// kept, so a noisy shared machine moves every figure together and the ratios stay honest.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "bench/Timing.hpp"
#include "game/animals/Enemy2.hpp"
#include "game/animals/HuntContext.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/HeightGrid.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Bounds.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Render.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::bench {
namespace {

using game::Enemy2;

// Resident memory of the process in bytes.
double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0;
}

// Heap bytes in use. Resident memory also keeps what building the level used and gave back
// (the scene's parsed document, copies made on the way), so its growth over a build moves
// with the allocator's luck; what the heap still holds afterwards is what the level keeps.
double heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// The level's ground, read from its terrain's samples in the scene document (the level must
// have one): what the copied animals stand on and what the plain loop walks its herd over.
struct Ground {
  float gx = 0, gy = 0, gz = 0, sx = 1, sz = 1;
  int nx = 0, nz = 0;
  std::vector<float> heights;
  // The height at world (x, z), the edge's beyond the grid.
  float at(float x, float z) const {
    const float fx = std::clamp((x - gx) / sx, 0.f, 1.f) * static_cast<float>(nx - 1);
    const float fz = std::clamp((z - gz) / sz, 0.f, 1.f) * static_cast<float>(nz - 1);
    return gy + heightgrid::at(nx, nz, heights, fx, fz);
  }
};

Ground groundOf(const nlohmann::json& scene) {
  for (const auto& o : scene["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "TerrainCollider") {
        const auto at = o.value("position", nlohmann::json::array({0.f, 0.f, 0.f}));
        Ground g{at[0],        at[1],         at[2],         c["size"][0],
                 c["size"][1], c["samplesX"], c["samplesZ"], c["heights"].get<std::vector<float>>()};
        if (!heightgrid::valid(g.nx, g.nz, g.heights)) break;
        return g;
      }
  throw std::runtime_error("hunt.json: no TerrainCollider to stand the copied animals on");
}

// The hunt scene's document with the animals under "Animals" copied round-robin to n, and
// as many spawn points, the copies spread over the savanna (the level deals its animals out
// to the spawn points at the start: with its own 57 points, thousands of animals would
// start in 57 heaps, which is no herd).
SceneDocument huntWith(int n, const std::filesystem::path& content) {
  std::string error;
  auto doc = SceneDocument::load(content / "scenes" / "hunt.json", error);
  if (!doc) throw std::runtime_error(error);
  // Half a metre over the rolling ground, as the level's own points stand: a point under it
  // would drop its animal below the map for ever.
  const auto ground = groundOf(doc->json);
  auto above = [&](float x, float z) -> nlohmann::json { return {x, ground.at(x, z) + 0.5f, z}; };
  Random places(13);
  for (auto& o : doc->json["objects"]) {
    if (o.value("name", "") == "SpawnPoints") {
      auto& points = o["children"];
      for (int i = static_cast<int>(points.size()); i < n; ++i)
        points.push_back({{"name", "Spawn_" + std::to_string(i)},
                          {"position", above(places.range(20.f, 980.f), places.range(20.f, 980.f))}});
      continue;
    }
    if (o.value("name", "") != "Animals") continue;
    nlohmann::json originals = o["children"];
    nlohmann::json out = nlohmann::json::array();
    Random rnd(11);
    for (int i = 0; i < n; ++i) {
      nlohmann::json a = originals[static_cast<std::size_t>(i) % originals.size()];
      if (i >= static_cast<int>(originals.size())) {
        a["name"] = a["name"].get<std::string>() + "_" + std::to_string(i);
        const float x = rnd.range(20.f, 980.f), z = rnd.range(20.f, 980.f);
        a["position"] = above(x, z);
      }
      out.push_back(std::move(a));
    }
    o["children"] = std::move(out);
  }
  return std::move(*doc);
}

struct Level {
  World world;
  std::vector<Enemy2*> animals;
  std::vector<Behaviour*> thinkers;  // the same, as the frame's update lists hold them
  Ground ground;
  double bytesPerAnimal = 0, residentPerAnimal = 0, settledPerAnimal = 0;
  explicit Level(int n) {
    world.random().setSeed(7);
    auto& files = world.service<SceneFiles>();
    auto doc = std::make_shared<SceneDocument>(huntWith(n, files.contentDir()));
    ground = groundOf(doc->json);
    world.scenes().add("bench-hunt", [doc](World& w) {
      std::string error;
      if (!buildObjects(w, *doc, error)) throw std::runtime_error(error);
    });
    const double before = heapBytes(), residentBefore = residentBytes();
    world.scenes().load("bench-hunt");
    world.step(1.0 / 60.0);
    bytesPerAnimal = (heapBytes() - before) / n;
    residentPerAnimal = (residentBytes() - residentBefore) / n;
    // Past the animals' start delay, so that idle ones have turned kinematic. The level's
    // memory is read once it plays: the first frame has not run a fixed step yet, so its
    // bodies, shapes and contacts do not exist then (the first-frame figure is kept beside).
    for (int i = 0; i < 330; ++i) world.step(1.0 / 60.0);
    settledPerAnimal = (heapBytes() - before) / n;
    for (Enemy2* e : world.findObjectsOfType<Enemy2>()) {
      animals.push_back(e);
      thinkers.push_back(e);
    }
  }
  // The animals' think and move as the frame runs it: the update list, then a fixed step's.
  void think() {
    const TypeInfo& t = Enemy2::staticType();
    t.runList[static_cast<int>(UpdateList::Update)](thinkers, thinkers.size());
    t.runList[static_cast<int>(UpdateList::Fixed)](thinkers, thinkers.size());
  }
};

// The same think, turn, move and distance checks on flat arrays: the choice, the turn and the
// step, the far test (the player's distance, then every enabled camera's volume and zoom),
// the far walkers' ground, and the tenth-of-a-second proximity check.
struct PlainHerd {
  struct View {
    Frustum frustum;
    Vec3 position{0.f};
    float scale2 = 1.f;
    bool orthographic = false;
  };
  std::vector<Vec3> position, target;
  std::vector<Quat> rotation;
  std::vector<float> timethink, timeToCalc, walk, run, sqrRange, far2;
  std::vector<std::uint8_t> role, panic;  // 0 idle, 1 walk, 2 run, 3 turns only
  std::vector<View> views;
  const Ground& ground;
  Random rng{7};
  Vec3 player{500.f, 0.f, 500.f};

  PlainHerd(World& world, const std::vector<Enemy2*>& animals, const Ground& g) : ground(g) {
    if (game::HuntContext* gc = game::HuntContext::current(); gc && gc->playerOnFoot())
      player = gc->playerOnFoot()->transform().position();
    // The views as the animals' far test sees them (tan 30 degrees is the plain view's).
    for (const Camera* c : Render::of(world).cameras()) {
      if (!c->isActiveAndEnabled()) continue;
      View v{c->frustum(), c->transform().position(), 1.f, c->orthographic};
      const float z = v.orthographic ? c->usedOrthographicSize() / 0.57735027f
                                     : std::tan(c->usedFieldOfView() * 0.5f * kDeg2Rad) / 0.57735027f;
      v.scale2 = z * z;
      views.push_back(v);
    }
    for (Enemy2* e : animals) {
      position.push_back(e->transform().position());
      rotation.push_back(e->transform().rotation());
      target.push_back(e->targetPosition);
      timethink.push_back(e->timethink);
      timeToCalc.push_back(0.1f);
      walk.push_back(e->walkSpeed);
      run.push_back(e->runSpeed);
      sqrRange.push_back(static_cast<float>(e->maxRange * e->maxRange));
      far2.push_back(e->farDistance * e->farDistance);
      role.push_back(roleOf(*e));
      panic.push_back(e->isPanicking() ? 1 : 0);
    }
  }
  // The movement the animal's current clip stands for, as the animal works it out: the herd
  // starts doing what the animals are doing, or it would stand idle while they walk until
  // each one's next choice, seconds after the benchmark's samples.
  static std::uint8_t roleOf(const Enemy2& e) {
    const std::string_view clip = e.currentAnimationName();
    if (clip == e.idle1AnimName || clip == e.idle2AnimName) return 0;
    if (clip == e.walkAnimName) return 1;
    if (clip == e.runAnimName) return 2;
    return 3;
  }
  bool farFromEveryView(std::size_t i) const {
    const Vec3 at = position[i];
    if (sqrLength(at - player) < far2[i]) return false;
    for (const View& v : views) {
      bool inside = true;
      for (const Plane& p : v.frustum.planes) inside = inside && p.signedDistance(at) >= -5.f;
      if (!inside) continue;
      if ((v.orthographic ? v.scale2 : sqrLength(at - v.position) * v.scale2) < far2[i]) return false;
    }
    return true;
  }
  void think(float dt, float fixedDt) {
    static constexpr std::uint8_t kRoles[5] = {0, 0, 1, 1, 2};  // idle, graze, walk, walk, run
    const std::size_t n = position.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (timethink[i] <= 0.f) {
        const int x = rng.range(0, 1000), z = rng.range(0, 1000);
        target[i] = Vec3(static_cast<float>(x), 0.f, static_cast<float>(z));
        timethink[i] = rng.range(2.1f, 10.f);
        role[i] = kRoles[rng.range(0, 5)];
        panic[i] = 0;
      } else {
        timethink[i] -= dt;
      }
      const bool far = farFromEveryView(i);
      if (role[i] == 0) continue;
      Vec3 p = position[i];
      target[i].y = p.y;
      const Vec3 to = target[i] - p;
      if (sqrLength(to) > 1e-10f) rotation[i] = Quat::lerp(rotation[i], Quat::lookRotation(normalized(to)), 5.f * dt);
      if (role[i] == 3) continue;  // a clip that is neither idle nor a gait: it turns on the spot
      Vec3 next = moveTowards(p, target[i], (role[i] == 1 ? walk[i] : run[i]) * dt);
      if (far) next.y = ground.at(next.x, next.z) + 0.5f;
      position[i] = next;
    }
    for (std::size_t i = 0; i < n; ++i) {
      timeToCalc[i] -= fixedDt;
      if (timeToCalc[i] > 0.f) continue;
      timeToCalc[i] = 0.1f;
      if (sqrLength(position[i] - player) < sqrRange[i]) panic[i] = 1;
    }
  }
};

// The engine holds a body at rest with nothing near it (parked) as a static object of
// Bullet's; for a plain Bullet program it is what it is for the game, a dynamic or kinematic
// body asleep among the moving ones. The peers copy it as that.
bool parkedInLevel(const btRigidBody* src) {
  if (!src->isStaticObject()) return false;
  const Collider* c = Physics::colliderOf(src, 0);
  return c && c->attachedRigidbody();
}

int levelFlags(const btRigidBody* src) {
  int flags = src->getCollisionFlags();
  if (!parkedInLevel(src)) return flags;
  flags &= ~btCollisionObject::CF_STATIC_OBJECT;
  const Collider* c = Physics::colliderOf(src, 0);
  if (c->attachedRigidbody()->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  return flags;
}

// The level's Bullet objects, each copied into a world of its own: same shapes (shared,
// read only), placements, masses, flags, filters, velocities and activation states.
struct BareBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit BareBullet(btDiscreteDynamicsWorld& from) {
    world.setGravity(from.getGravity());
    world.setForceUpdateAllAabbs(false);
    auto& objects = from.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btRigidBody* src = btRigidBody::upcast(objects[i]);
      if (!src) continue;
      const float invMass = src->getInvMass();
      btVector3 inertia = src->getLocalInertia();
      btRigidBody::btRigidBodyConstructionInfo info(invMass > 0.f ? 1.f / invMass : 0.f, nullptr,
                                                    src->getCollisionShape(), inertia);
      auto b = std::make_unique<btRigidBody>(info);
      b->setWorldTransform(src->getWorldTransform());
      b->setInterpolationWorldTransform(src->getWorldTransform());
      b->setCollisionFlags(levelFlags(src));
      b->setLinearFactor(src->getLinearFactor());
      b->setAngularFactor(src->getAngularFactor());
      b->setDamping(0.f, 0.f);
      b->setFlags(src->getFlags());
      b->setGravity(src->getGravity());
      b->setLinearVelocity(src->getLinearVelocity());
      b->setAngularVelocity(src->getAngularVelocity());
      const btBroadphaseProxy* proxy = src->getBroadphaseHandle();
      const bool moving = !proxy || parkedInLevel(src);
      world.addRigidBody(b.get(), moving ? btBroadphaseProxy::DefaultFilter : proxy->m_collisionFilterGroup,
                         moving ? btBroadphaseProxy::AllFilter : proxy->m_collisionFilterMask);
      b->forceActivationState(src->getActivationState());
      b->setDeactivationTime(src->getDeactivationTime());
      bodies.push_back(std::move(b));
    }
  }
  ~BareBullet() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

// The same, except that before each step it is told the moves the level's code made: every
// body placed where the level's body now stands (a plain Bullet program teleporting its
// walking animals), woken when that one is awake, its mass and flags as they are now. The
// bare peer above never sees a move after it was copied, so its bodies rest while the
// level's walk; this one pays Bullet's cost of the same motion.
struct MovedBullet : BareBullet {
  std::vector<btRigidBody*> from;     // the level's body behind each copy
  std::vector<btTransform> placedAt;  // each copy's placement when its box was last refreshed
  explicit MovedBullet(btDiscreteDynamicsWorld& level) : BareBullet(level) {
    auto& objects = level.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (btRigidBody* src = btRigidBody::upcast(objects[i])) from.push_back(src);
    for (const auto& b : bodies) placedAt.push_back(b->getWorldTransform());
  }
  // Sleeping bodies placed anew: Bullet keeps their boxes only for awake bodies, so a plain
  // program carrying sleepers refreshes theirs itself, and that is part of its step (the
  // engine's step does the same for its dormant bodies).
  std::vector<btRigidBody*> movedAsleep;
  void step(float dt) {
    for (btRigidBody* b : movedAsleep) world.updateSingleAabb(b);
    world.stepSimulation(dt, 0, dt);
  }
  // Not timed: the moves are the level's code's, not Bullet's.
  void follow() {
    movedAsleep.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      btRigidBody* src = from[i];
      btRigidBody* b = bodies[i].get();
      if (levelFlags(src) != b->getCollisionFlags() || src->getInvMass() != b->getInvMass()) {
        // The level turns animals kinematic and back; it takes the body out and puts it in
        // again, and so does this.
        const btBroadphaseProxy* proxy = b->getBroadphaseHandle();
        const int group = proxy->m_collisionFilterGroup, mask = proxy->m_collisionFilterMask;
        world.removeRigidBody(b);
        const float invMass = src->getInvMass();
        b->setMassProps(invMass > 0.f ? 1.f / invMass : 0.f, src->getLocalInertia());
        b->setCollisionFlags(levelFlags(src));
        b->setLinearFactor(src->getLinearFactor());
        b->setAngularFactor(src->getAngularFactor());
        b->setGravity(src->getGravity());
        b->updateInertiaTensor();
        world.addRigidBody(b, group, mask);
      }
      if (!(src->getWorldTransform() == b->getWorldTransform())) {
        b->setWorldTransform(src->getWorldTransform());
        b->setInterpolationWorldTransform(src->getWorldTransform());
        if (src->isActive()) b->activate(true);
      }
      if (src->isActive() != b->isActive()) b->forceActivationState(src->getActivationState());
      if (!b->isActive() && !(b->getWorldTransform() == placedAt[i])) movedAsleep.push_back(b);
      placedAt[i] = b->getWorldTransform();
    }
  }
};

// The heap the level as it ships (its own 32 animals) keeps once it plays, measured once a
// process (after the first larger level, so that the larger levels' own figures are read in
// the process as they were before it existed): what a larger level's heap holds beyond it is
// what its added animals keep (the level's ground, grass, sounds and Bullet's
// pools are the level's, and each kind's meshes and clips are shared by all its animals).
double shippedLevelBytes() {
  static const double bytes = [] {
    Level shipped(32);
    return shipped.settledPerAnimal * 32.0;
  }();
  return bytes;
}

void BM_HuntLevel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Two copies of the level. The frames run on one that nothing else touches, so it plays
  // as the game would: an animal no camera sees stays switched off and its body asleep. The
  // think and physics samples run on the other, because they call every animal's hooks and
  // step its world outside the frame, which would wake animals the game keeps still.
  Level played(n);
  Level level(n);
  const double shipped = n > 32 ? shippedLevelBytes() : 0.0;
  Physics& physics = Physics::of(level.world);
  Physics& playedPhysics = Physics::of(played.world);
  PlainHerd herd(level.world, level.animals, level.ground);
  BareBullet bare(physics.dynamicsWorld());
  MovedBullet moved(physics.dynamicsWorld());
  const float dt = 1.f / 60.f;
  double frame = 1e9, think = 1e9, plain = 1e9, step = 1e9, bullet = 1e9, bulletMoved = 1e9;
  for (auto _ : state) {
    // Six frames are a tenth of a second, five fixed steps exactly: every sample holds the
    // same share of physics and of the animals' tenth-of-a-second checks.
    double f = seconds([&] {
                 for (int i = 0; i < 6; ++i) played.world.step(1.0 / 60.0);
               }) /
               6.0;
    double t = seconds([&] { level.think(); });
    double p = seconds([&] {
      herd.think(dt, 0.02f);
      benchmark::DoNotOptimize(herd.position.data());
      benchmark::ClobberMemory();
    });
    double s = seconds([&] { physics.step(0.02f); });
    double b = seconds([&] { bare.world.stepSimulation(0.02f, 0, 0.02f); });
    moved.follow();
    double bm = seconds([&] { moved.step(0.02f); });
    frame = std::min(frame, f);
    think = std::min(think, t);
    plain = std::min(plain, p);
    step = std::min(step, s);
    bullet = std::min(bullet, b);
    bulletMoved = std::min(bulletMoved, bm);
    state.SetIterationTime(f);
  }
  state.counters["frame_ms"] = frame * 1e3;
  state.counters["us_per_animal"] = frame * 1e6 / n;
  state.counters["think_ratio"] = think / plain;
  state.counters["physics_ratio"] = step / bullet;
  state.counters["think_us"] = think * 1e6;
  state.counters["plain_us"] = plain * 1e6;
  state.counters["physics_us"] = step * 1e6;
  state.counters["bullet_us"] = bullet * 1e6;
  state.counters["physics_ratio_moved"] = step / bulletMoved;
  state.counters["bullet_moved_us"] = bulletMoved * 1e6;
  state.counters["kb_per_animal"] = played.settledPerAnimal / 1024.0;
  if (n > 32) state.counters["kb_per_added_animal"] = (played.settledPerAnimal * n - shipped) / (n - 32) / 1024.0;
  state.counters["first_frame_kb_per_animal"] = played.bytesPerAnimal / 1024.0;
  state.counters["first_frame_rss_kb_per_animal"] = played.residentPerAnimal / 1024.0;
  state.counters["colliders_per_animal"] = static_cast<double>(playedPhysics.colliderCount()) / n;
  state.counters["animals"] = static_cast<double>(level.animals.size());
  // How many of the played level's animals think (one no camera sees is switched off) and
  // how many of its bodies Bullet keeps awake, at the end of the run: what its frames cost.
  int thinking = 0;
  for (const Enemy2* e : played.animals) thinking += e->isActiveAndEnabled() ? 1 : 0;
  int awake = 0;
  const auto& objects = playedPhysics.dynamicsWorld().getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i)
    if (const btRigidBody* b = btRigidBody::upcast(objects[i]); b && !b->isStaticOrKinematicObject() && b->isActive())
      ++awake;
  state.counters["objects_per_animal"] = static_cast<double>(played.world.objectCount()) / n;
  state.counters["components_per_animal"] = static_cast<double>(played.world.componentCount()) / n;
  state.counters["thinking"] = thinking;
  state.counters["awake_bodies"] = awake;
  state.counters["parked_bodies"] = static_cast<double>(playedPhysics.parkedBodyCount());
  state.counters["bullet_bodies"] = playedPhysics.dynamicsWorld().getNonStaticRigidBodies().size();
}

// The played level's frames alone, without the peers and their copy of the level: what a
// profiler should look at (`perf record` over this one sees the frame, not the set-up of
// two levels and two Bullet worlds).
void BM_HuntFrames(benchmark::State& state) {
  Level played(static_cast<int>(state.range(0)));
  for (auto _ : state)
    state.SetIterationTime(seconds([&] {
                             for (int i = 0; i < 6; ++i) played.world.step(1.0 / 60.0);
                           }) /
                           6.0);
}

// The animals' think and move alone, on a level whose animals all think: what a profiler
// should look at for the think sample.
void BM_HuntThink(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  double best = 1e9;
  for (auto _ : state) {
    const double t = seconds([&] { level.think(); });
    best = std::min(best, t);
    state.SetIterationTime(t);
  }
  state.counters["think_us"] = best * 1e6;
}

}  // namespace

BENCHMARK(BM_HuntThink)->Arg(32)->Arg(10000)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HuntFrames)
    ->Arg(32)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HuntLevel)
    ->Arg(32)
    ->Arg(320)
    ->Arg(1000)
    ->Arg(3200)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

}  // namespace sv::bench

BENCHMARK_MAIN();
