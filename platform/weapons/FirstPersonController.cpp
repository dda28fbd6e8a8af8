#include "platform/weapons/FirstPersonController.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv {

SV_REGISTER_COMPONENT(FirstPersonController)

namespace {
btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 sv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// Room kept between the capsule and what it touches, so that the next sweep does not start
// inside it (a sweep from inside a shape reports nothing useful).
constexpr float kSkin = 0.02f;

struct Hit {
  bool hit = false;
  float fraction = 1.f;
  Vec3 normal{0.f};
};

// Closest solid obstacle along a sweep: not a trigger, not one of the character's own
// objects, and not something the capsule is already leaving.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const Transform& self, const btCollisionObject* body,
                Vec3 motion)
      : ClosestConvexResultCallback(from, to), self_(self), body_(body), motion_(motion) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == body_) return false;
    if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (Collider* c = Physics::colliderOf(obj)) {
      if (c->isTrigger()) return false;
      if (c->transform().isChildOf(self_)) return false;
      if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->transform().isChildOf(self_)) return false;
    }
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (glm::dot(sv(n), motion_) >= 0.f) return 1.f;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

 private:
  const Transform& self_;
  const btCollisionObject* body_;  // the character's own rigid body, if it has one
  Vec3 motion_;
};
}  // namespace

struct FirstPersonController::Sweeper {
  std::unique_ptr<btCapsuleShape> shape;
  float radius = -1.f, height = -1.f;
  Vec3 offset{0.f};  // capsule centre from the transform, world frame (no rotation: upright)

  void fit(const FirstPersonController& c) {
    float r = c.radius, h = c.height;
    Vec3 centre = c.center;
    if (auto* capsule = c.getComponent<CapsuleCollider>()) {
      Vec3 s = c.transform().lossyScale();
      r = capsule->radius() * std::max(std::fabs(s.x), std::fabs(s.z));
      h = capsule->height() * std::fabs(s.y);
      centre = capsule->center() * s;
    }
    r = std::max(0.05f, std::isfinite(r) ? r : 0.4f);
    h = std::max(2.f * r, std::isfinite(h) ? h : 1.8f);
    offset = isFinite(centre) ? centre : Vec3(0.f);
    auto* rb = c.getComponent<Rigidbody>();
    body = rb ? rb->bulletBody() : nullptr;
    if (shape && r == radius && h == height) return;
    radius = r;
    height = h;
    // Slightly thinner than the collider: the skin stays free.
    float sr = std::max(0.01f, r - kSkin);
    shape = std::make_unique<btCapsuleShape>(sr, std::max(0.f, h - 2.f * r));
  }

  const btCollisionObject* body = nullptr;

  Hit sweep(btCollisionWorld& world, const Transform& self, Vec3 from, Vec3 motion) const {
    Hit out;
    if (sqrLength(motion) < 1e-12f) return out;
    btTransform a(btQuaternion::getIdentity(), bt(from + offset));
    btTransform b(btQuaternion::getIdentity(), bt(from + offset + motion));
    SweepCallback cb(a.getOrigin(), b.getOrigin(), self, body, motion);
    world.convexSweepTest(shape.get(), a, b, cb);
    if (!cb.hasHit()) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = normalized(sv(cb.m_hitNormalWorld));
    return out;
  }
};

FirstPersonController::FirstPersonController() = default;
FirstPersonController::~FirstPersonController() = default;

void FirstPersonController::describe(Describe<FirstPersonController>& d) {
  d.field("view", &FirstPersonController::view)
      .field("walkSpeed", &FirstPersonController::walkSpeed)
      .field("jumpSpeed", &FirstPersonController::jumpSpeed)
      .field("gravity", &FirstPersonController::gravity)
      .field("minPitch", &FirstPersonController::minPitch)
      .field("maxPitch", &FirstPersonController::maxPitch)
      .field("stepOffset", &FirstPersonController::stepOffset)
      .field("slopeLimit", &FirstPersonController::slopeLimit)
      .field("radius", &FirstPersonController::radius)
      .field("height", &FirstPersonController::height)
      .field("center", &FirstPersonController::center)
      .field("moveDirection", &FirstPersonController::moveDirection)
      .field("jump", &FirstPersonController::jump)
      .state("pitch", &FirstPersonController::pitch_)
      .method("StopFalling", &FirstPersonController::StopFalling)
      .method("Move", &FirstPersonController::Move)
      .method("Jump", &FirstPersonController::Jump);
}

void FirstPersonController::awake() {
  if (Transform* v = view.get()) {
    float p = v->localEulerAngles().x;
    pitch_ = p > 180.f ? p - 360.f : p;
  }
}

float FirstPersonController::yaw() const { return transform().eulerAngles().y; }

void FirstPersonController::aim(Vec2 degrees) {
  if (!std::isfinite(degrees.x) || !std::isfinite(degrees.y)) return;
  // Yaw is read back from the transform each time, so that code that turns the player
  // (leaving the car, a spawn) is kept.
  float yawNow = std::fmod(yaw() + degrees.x, 360.f);
  transform().setRotation(Quat::euler(0.f, yawNow, 0.f));
  pitch_ = clamp(pitch_ + degrees.y, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
  if (Transform* v = view.get()) v->setLocalRotation(Quat::euler(pitch_, 0.f, 0.f));
}

void FirstPersonController::fixedUpdate() {
  float dt = time().deltaTime;
  if (!(dt > 0.f)) return;
  if (!sweeper_) sweeper_ = std::make_unique<Sweeper>();
  Sweeper& s = *sweeper_;
  s.fit(*this);
  btCollisionWorld& cw = Physics::of(world()).dynamicsWorld();
  const Transform& self = transform();
  const float minGroundY = std::cos(clamp(slopeLimit, 0.f, 89.f) * kDeg2Rad);

  // Horizontal intent in the world frame.
  Vec3 dir = isFinite(moveDirection) ? Vec3(moveDirection.x, 0.f, moveDirection.z) : Vec3(0.f);
  if (sqrLength(dir) > 1.f) dir = normalized(dir);
  Vec3 horizontal = self.rotation() * dir * (std::isfinite(walkSpeed) ? walkSpeed : 0.f);
  horizontal.y = 0.f;

  bool wasGrounded = grounded_;
  const bool wantsJump = jump || jumpLatched_;
  jumpLatched_ = false;
  if (wasGrounded && wantsJump) verticalSpeed_ = std::isfinite(jumpSpeed) ? jumpSpeed : 0.f;
  if (!wasGrounded || verticalSpeed_ > 0.f) verticalSpeed_ -= (std::isfinite(gravity) ? gravity : 0.f) * dt;
  Vec3 pos = self.position();
  if (!isFinite(pos)) return;

  // 1. Up: the rise of a jump, or the step height when walking, so small ledges pass under.
  float rise = verticalSpeed_ > 0.f ? verticalSpeed_ * dt : (wasGrounded ? std::max(0.f, stepOffset) : 0.f);
  float risen = 0.f;
  if (rise > 0.f) {
    Hit h = s.sweep(cw, self, pos, vec3::up * rise);
    risen = h.hit ? std::max(0.f, h.fraction * rise - kSkin) : rise;
    if (h.hit && verticalSpeed_ > 0.f) verticalSpeed_ = 0.f;  // head against a ceiling
    pos.y += risen;
  }

  // 2. Across: slide along what is in the way, up to a few times per step.
  Vec3 motion = horizontal * dt;
  for (int i = 0; i < 4 && sqrLength(motion) > 1e-10f; ++i) {
    Hit h = s.sweep(cw, self, pos, motion);
    if (!h.hit) {
      pos += motion;
      break;
    }
    float len = length(motion);
    Vec3 unit = motion / len;
    pos += unit * std::max(0.f, h.fraction * len - kSkin);
    // Walls (and slopes too steep to walk) block horizontally only: the character never
    // climbs them by sliding.
    Vec3 n = h.normal;
    if (n.y < minGroundY) n = normalized(Vec3(n.x, 0.f, n.z));
    Vec3 rest = motion * (1.f - h.fraction);
    motion = rest - n * glm::dot(rest, n);
    motion.y = std::max(0.f, motion.y);  // the down pass below handles going down
  }

  // 3. Down: fall, give back the step height, and keep to the ground when walking downhill.
  if (verticalSpeed_ <= 0.f) {
    float fall = -verticalSpeed_ * dt;
    float snap = wasGrounded ? std::max(0.f, stepOffset) : 0.f;
    float down = fall + risen + snap;
    Hit h = s.sweep(cw, self, pos, vec3::down * down);
    if (h.hit) {
      pos.y -= std::max(0.f, h.fraction * down - kSkin);
      grounded_ = h.normal.y >= minGroundY;
      if (!grounded_) {
        // The round bottom resting on an edge (a kerb) meets it at a slant; the character
        // still stands if there is walkable ground right under its centre.
        RaycastHit under;
        QueryFilter own;
        own.ignore = &self;
        float reach = 0.5f * s.height + std::max(0.f, stepOffset) + 2.f * kSkin;
        grounded_ = Physics::of(world()).raycast(pos + s.offset, vec3::down, reach, under, own) &&
                    under.normal.y >= minGroundY;
      }
      // On ground too steep to stand on the character stays put rather than gathering a
      // fall speed it cannot use.
      verticalSpeed_ = 0.f;
    } else {
      // Nothing within reach: only the fall (and the step given back) happens.
      pos.y -= down - snap;
      grounded_ = false;
    }
  } else {
    grounded_ = false;
  }

  if (isFinite(pos)) transform().setPosition(pos);
}

}  // namespace sv
