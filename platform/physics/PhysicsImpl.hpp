#pragma once
// Inside the physics module only: the Bullet world and the per-collider and per-body state
// behind the public components.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toSv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline Quat toSv(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

namespace phys {

// User index of the Bullet objects this module owns; the user pointer then points at the
// Collider (standalone objects) or the Rigidbody (bodies). Foreign objects keep Bullet's -1.
constexpr int kColliderTag = 0x53764331;
constexpr int kBodyTag = 0x53764232;
// User index 2 of a standalone trigger object, so the contact walk tells triggers apart
// without following the pointer.
constexpr int kTriggerMark = 1;
constexpr std::uint32_t kNoSlot = ~0u;

inline std::uint64_t packId(ObjectId id) { return (std::uint64_t(id.generation) << 32) | id.slot; }
inline ObjectId unpackId(std::uint64_t v) { return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)}; }

struct PairKey {
  std::uint64_t a = 0, b = 0;  // packed collider ids, a < b
  auto operator<=>(const PairKey&) const = default;
};

struct PairRecord {
  PairKey key;
  bool entered = false;  // the enter calls went out: an exit is owed when it ends
};

enum class ContactEvent : std::uint8_t { Exit, Enter, Stay, Done };

struct PendingEvent {
  PairKey key;
  ContactEvent kind;
};

// An object kept inside its owner's allocation rather than in one of its own, made on
// demand: a herd's thousands of Bullet bodies would otherwise each pay a heap block's
// overhead and Bullet's alignment padding. Owns what it holds; never moved.
template <class T>
class InPlace {
 public:
  InPlace() = default;
  InPlace(const InPlace&) = delete;
  InPlace& operator=(const InPlace&) = delete;
  ~InPlace() { reset(); }
  template <class... Args>
  T& emplace(Args&&... args) {
    reset();
    held_ = ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    return *held_;
  }
  void reset() {
    if (held_) std::exchange(held_, nullptr)->~T();
  }
  T* get() const { return held_; }
  T* operator->() const { return held_; }
  explicit operator bool() const { return held_ != nullptr; }

 private:
  T* held_ = nullptr;
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace phys

struct Rigidbody::State {
  // A solid part on a child object, as the step reads it: its transform and its collider.
  struct ChildPart {
    Transform* transform;
    Collider* collider;
    std::uint32_t stamp;  // its transform's stamp last read
    // Its local placement when its place in the shape was last worked out: while the body
    // is carried, a part straight under it that keeps these (and a body that keeps its
    // scale) is where it was in the shape, with no world placement worked out to see it.
    Vec3 localPosition{0.f};
    Quat localRotation;
    Vec3 localScale{1.f};
    void keepLocal() {
      localPosition = transform->localPosition();
      localRotation = transform->localRotation();
      localScale = transform->localScale();
    }
  };
  // Read for every body at every step, so together at the front.
  std::uint32_t stamp = 0;
  bool hasTarget = false;      // movePosition / moveRotation pending
  // Null before the first step builds the body's shape from its parts, and when that shape
  // is a single part's.
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Collider*> parts;  // solid parts, in child order
  std::vector<ChildPart> childParts;  // the parts on child objects, in child order
  bool live = false;
  bool inWorld = false;
  bool queued = false;
  bool inReshape = false;     // on Impl::reshape
  bool partsDirty = true;     // its parts changed since its shape was built
  bool kinematic = false;      // as applied
  bool targetApplied = false;  // this step moved it to its target: write it back
  bool wrote = false;          // see `written`
  // A dormant body's box in the broadphase is kept loose around it while code carries it
  // (boxMin, boxMax), so that a walk of a few centimetres a frame does not move it in the
  // tree every frame. `boxed`: it stands (nothing has put a tight box there since).
  bool boxed = false;
  // Parked: asleep with nothing awake or any trigger near it, the body is held in the world
  // as a static object, so that Bullet's per-body work (integration, islands, its pairs with
  // the ground) leaves it out; it is still hit by queries where it stands. Whatever could
  // wake it takes it back first (see Impl::unpark).
  bool parked = false;
  // Its Bullet body was given to other code (a vehicle, a joint), which may push or wake it
  // behind the step's back: such a body is never parked.
  bool handedOut = false;
  std::uint8_t parkWait = 0;  // looks for bodies to park before it is looked at again
  // Where movePosition / moveRotation put it; made by the first of them, as few bodies are
  // ever moved that way.
  std::unique_ptr<btTransform> target;
  // What the last write-back put on the transform, while nothing else has placed the body
  // since (`wrote`): a step that leaves the body there bit for bit has nothing to write.
  // The twelve numbers of a placement in use (origin, then the rows of the basis).
  btScalar written[12] = {};
  Vec3 boxMin{0.f}, boxMax{0.f};
  Vec3 scale{1.f};  // the body's object's scale when its shape was built
  std::uint32_t slot = phys::kNoSlot;
  // Made in awake and the same object until the component goes. Last: the step reads the
  // fields above for every body, and Bullet's body apart from them.
  phys::InPlace<btRigidBody> body;
};

struct Physics::Impl {
  // Whether two objects may become a pair: the trigger rule and the solid-contact rule.
  // It also notes the parked bodies that something awake or a trigger reaches: Bullet's
  // broadphase finds those pairs anyway, a step before the two can touch (a parked body's
  // box reaches beyond it), and they are taken back after that step.
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    Impl* impl = nullptr;
  };
  // Closest solid hit for a raycast vehicle's wheels.
  struct VehicleRaycaster final : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
  };
  // What one side of a pair is, for the pair rule and the queries.
  struct Side {
    bool ours = false;
    bool trigger = false;
    bool dynamic = false;
    const Rigidbody* body = nullptr;
    const Collider* collider = nullptr;  // standalone objects only
  };
  static Side sideOf(const btCollisionObject* o);
  // The body an object riding on it (its trigger) belongs to; nullptr for anything else.
  static const Rigidbody* riderOf(const btCollisionObject* o);
  // Query filter on a whole object (child parts are checked again per hit).
  static bool accepts(const btCollisionObject* o, const QueryFilter& f);
  static bool ignored(const Collider* c, const QueryFilter& f);
  static void fillHit(const btCollisionObject* o, int child, const btVector3& point, const btVector3& normal,
                      float distance, RaycastHit& out);

  explicit Impl(World& w);
  ~Impl();

  World& world;
  // Bullet's pools of contact manifolds and collision algorithms, made up front.
  static btDefaultCollisionConstructionInfo poolSizes();
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
  VehicleRaycaster vehicleRaycaster;
  Vec3 gravity{0.f, -9.81f, 0.f};

  // A body in the world with what each step reads of it, side by side: the step walks
  // every body twice, and most of them are not moved.
  struct BodyEntry {
    Rigidbody* rb;
    Rigidbody::State* state;
    Transform* transform;
    btRigidBody* body;
    Rigidbody::State::ChildPart* childParts;  // the state's, fixed while the body is in the world
    std::uint32_t childCount;
    // The transform's count of writes below it (Transform::treeWritesCell), and what the
    // last close look at the body saw: that count, its parent and the parent's stamp.
    const std::uint32_t* tree;
    const Transform* parent = nullptr;
    std::uint32_t seenTree = 0, seenParent = 0;
    bool seen = false;
  };
  std::vector<BodyEntry> bodies;       // in the world
  // Targets set (movePosition, moveRotation) in any world, and as many as the last step of
  // this one saw: while none was set, no body's state need be read for one.
  static inline std::uint64_t targetsSet = 0;
  std::uint64_t targetsSeen = 0;
  std::vector<std::uint32_t> touched;  // bodies whose placement or parts something changed, this step
  std::vector<Collider*> standalone;   // standalone objects in the world
  std::vector<Ref<Collider>> dirtyColliders;
  std::vector<Ref<Rigidbody>> dirtyBodies;
  std::vector<Ref<Rigidbody>> reshape;  // bodies whose parts changed
  std::vector<btCollisionObject*> resleep;  // static objects woken for one step
  std::size_t parkedCount = 0;
  std::uint32_t parkTurn = 0;
  std::vector<Rigidbody*> unparking, parking;  // scratch of the two passes
  std::vector<Rigidbody*> reached;             // parked bodies a new pair reached, this step
  // Bodies put into the world or placed by code since the last step, while any are parked.
  std::vector<Ref<Rigidbody>> teleported;
  std::size_t liveColliders = 0;

  // The plain shapes of this world's colliders by form, each held by the colliders that use
  // it: a shape goes with its last collider, and its entry is swept out later.
  struct ShapeKey {
    std::uint8_t kind;
    std::uint32_t x, y, z;  // the form's size, bit for bit
    bool operator==(const ShapeKey&) const = default;
  };
  struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const;
  };
  std::unordered_map<ShapeKey, std::weak_ptr<btCollisionShape>, ShapeKeyHash> shapes;
  std::size_t sweepShapesAt = 64;  // table size at which entries no collider holds are swept
  std::shared_ptr<btCollisionShape> shapeFor(const Collider& c, Vec3 scale);
  // Where a part is in its body's shape.
  static btTransform partLocal(const Collider::State& s);

  std::vector<phys::PairKey> touching;
  std::vector<phys::PairRecord> pairs, nextPairs;
  std::vector<phys::PendingEvent> events;
  std::vector<std::vector<Ref<Behaviour>>> receivers;  // one list per delivery depth
  int depth = 0;
  bool suppress = false;  // a scene is unloading: contacts end silently
  // Between a frame's beginFrame and endFrame. A collider destroyed outside any frame (set-up
  // code, or the world itself going) ends its contacts silently: no game code runs then.
  bool inFrame = false;
  bool stepping = false;

  void queue(Collider& c);
  void queue(Rigidbody& rb);
  void queueSubtree(Rigidbody& rb);
  void bringIn();
  void reconcile(Collider& c);
  void detach(Collider& c);
  void addStandalone(Collider& c);
  void removeStandalone(Collider& c);
  void ensureShape(Collider& c);
  void rebuildBody(Rigidbody& rb);
  void applyProps(Rigidbody& rb);
  void wakeStatic(btCollisionObject* o);
  void carryBox(Rigidbody::State& s, btRigidBody& b);
  static bool partsStayed(const Rigidbody::State& s, const Transform& t);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void syncTransforms();
  // Before a step: takes back every parked body that something too fast for the parked
  // boxes' reach (or a static object woken for this step) could reach in it, and the parked
  // bodies that touch those.
  void unparkNearMovers(float dt);
  void parkBox(Rigidbody::State& s, btRigidBody& b);
  // The shape's box where the body stands, as far as Bullet's boxes reach (a parked one's
  // further), and the loose box put in the broadphase for it.
  static void reachBox(const Rigidbody::State& s, const btRigidBody& b, btVector3& lo, btVector3& hi);
  void setBox(Rigidbody::State& s, btRigidBody& b, const btVector3& lo, const btVector3& hi);
  // Placed by code beyond its box in the broadphase and more than a slow step's travel.
  static bool jumped(btRigidBody& b);
  // After a step: parks the bodies that fell asleep with nothing awake or any trigger near.
  void parkSleepers();
  void park(Rigidbody& rb);
  void unpark(Rigidbody& rb);
  void unparkEach(std::vector<Rigidbody*>& listed);  // and empties the list
  // A body about to be woken or pushed: out of the parked state first, so that Bullet moves it.
  void wake(Rigidbody& rb, btRigidBody& b) {
    if (rb.state_->parked) unpark(rb);
    b.activate(true);
  }
  void writeBack(float dt);
  void writeBackOne(const BodyEntry& e, float dt);
  void gatherContacts();
  void deliver();
  void deliverOne(const phys::PairKey& key, phys::ContactEvent kind);
  void callReceivers(Collider& self, Collider& other, phys::ContactEvent kind);
  void markReshape(Rigidbody& rb, bool partsChanged);
  void colliderGone(Collider& c);
  void bodyGone(Rigidbody& rb);

  btTransform colliderWorld(const Collider& c) const;
  static btTransform bodyWorld(const Rigidbody& rb);
  // At rest and asleep, as Bullet leaves a body it deactivates.
  static void putToSleep(btRigidBody& b);
  // A dormant body as the step finds it: dynamic, and nothing has woken it since.
  static bool carried(const Rigidbody& rb, const btRigidBody& b) {
    return rb.dormant_ && !rb.state_->kinematic && !b.isActive();
  }
};

using phys::ContactEvent;

}  // namespace sv
