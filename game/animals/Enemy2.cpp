#include "game/animals/Enemy2.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/animals/EnemyIcon.hpp"
#include "game/animals/HuntContext.hpp"
#include "game/animals/SpawnPoints.hpp"
#include "game/animals/Stats.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/System.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Render.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Enemy2)

namespace {

// tan 30 degrees: half the player's plain view (60 degrees). A view of half-angle a shows a
// thing at distance d as big as the plain view shows it at d * tan(a) / tan 30.
constexpr float kPlainHalfTan = 0.57735027f;
// How far any animal's body reaches from its origin at its feet (the largest is about six
// metres long): enough to tell whether a view volume can show any of it.
constexpr float kAnimalReach = 5.f;
// Seconds a hit animal far away stays simulated: the bullet's push (applied just before the
// hit is reported) plays out in full.
constexpr float kHitHold = 2.f;

// The enabled cameras of a world, as the animals of one frame ask about them: each view's
// volume and how much nearer it brings things, worked out once a frame instead of once an
// animal.
class FarViews final : public System {
 public:
  struct View {
    Frustum frustum;
    Vec3 position{0.f};
    // Perspective: (tan(half angle) / tan 30)^2, so that a squared distance times it is the
    // squared distance at which the plain view shows things as big. Orthographic: that
    // squared distance itself, the same for everything it shows.
    float scale2 = 1.f;
    bool orthographic = false;
  };

  explicit FarViews(World& w) : world_(w) {}

  const std::vector<View>& views() {
    const std::uint64_t frame = world_.time().frameCount;
    if (!fresh_ || frame != frame_) {
      refresh();
      frame_ = frame;
      fresh_ = true;
    }
    return views_;
  }

 private:
  void refresh() {
    views_.clear();
    for (const Camera* c : Render::of(world_).cameras()) {
      if (!c->isActiveAndEnabled()) continue;
      View v;
      v.frustum = c->frustum();
      v.position = c->transform().position();
      v.orthographic = c->orthographic;
      if (v.orthographic) {
        const float d = c->usedOrthographicSize() / kPlainHalfTan;
        v.scale2 = d * d;
      } else {
        const float z = std::tan(c->usedFieldOfView() * 0.5f * kDeg2Rad) / kPlainHalfTan;
        v.scale2 = z * z;
      }
      views_.push_back(v);
    }
  }

  World& world_;
  std::vector<View> views_;
  std::uint64_t frame_ = 0;
  bool fresh_ = false;
};

bool canShow(const Frustum& f, Vec3 at) {
  for (const Plane& p : f.planes)
    if (p.signedDistance(at) < -kAnimalReach) return false;
  return true;
}

}  // namespace

void Enemy2::describe(Describe<Enemy2>& d) {
  d.field("animal", &Enemy2::animal)
      .field("Myself", &Enemy2::Myself)
      .field("walkSpeed", &Enemy2::walkSpeed)
      .field("runSpeed", &Enemy2::runSpeed)
      .state("targetPosition", &Enemy2::targetPosition)  // set by the code: a random point or the player
      .field("timethink", &Enemy2::timethink)
      .field("timethinkShootPanic", &Enemy2::timethinkShootPanic)
      .field("timethinkClosePanic", &Enemy2::timethinkClosePanic)
      .field("hp", &Enemy2::hp)
      .field("maxRange", &Enemy2::maxRange)
      .field("attackRange", &Enemy2::attackRange)
      .field("moneyAward", &Enemy2::moneyAward)
      .field("farDistance", &Enemy2::farDistance)
      .field("anims", &Enemy2::anims)
      .field("idle1AnimName", &Enemy2::idle1AnimName)
      .field("idle2AnimName", &Enemy2::idle2AnimName)
      .field("walkAnimName", &Enemy2::walkAnimName)
      .field("runAnimName", &Enemy2::runAnimName)
      .field("deathAnimName", &Enemy2::deathAnimName)
      .field("attackAnimName", &Enemy2::attackAnimName)
      .field("body", &Enemy2::body)
      .field("chargeSound", &Enemy2::chargeSound)
      .field("alarmSound", &Enemy2::alarmSound)
      .field("alarmPitch", &Enemy2::alarmPitch)
      // What the code keeps, for dumps and scripts.
      .state("currentAnimation", &Enemy2::currentAnimationName, &Enemy2::setCurrent)
      .state("panic", &Enemy2::panic)
      .state("started", &Enemy2::started)
      .state("getAnimal", &Enemy2::getAnimal)
      .state("charging", &Enemy2::charging)
      .method("Shoot", &Enemy2::Shoot)
      .method("GetAnimal", &Enemy2::GetAnimal)
      .method("Resurrection", &Enemy2::Resurrection);
}

void Enemy2::awake() {
  me_ = &transform();
  rb = getComponent<Rigidbody>();
  playerTagName_ = Name(kPlayerTag);
}

void Enemy2::start() { startCoroutine(Begin()); }

Routine Enemy2::Begin() {
  if (HuntContext* gc = HuntContext::current()) {
    player = gc->playerOnFoot();
    if (GameObject* p = player.get()) playerTransform = &p->transform();
    liveChecked_ = ~std::uint64_t{0};  // the steps look the player up again
  }
  // Integer products as the designer's ranges are whole units; in 64 bits, so that a huge
  // range cannot overflow.
  sqrMaxRange = static_cast<float>(std::int64_t{maxRange} * maxRange);
  sqrAttackRange = static_cast<float>(std::int64_t{attackRange} * attackRange);
  co_await wait::seconds(delay);
  started = true;
}

Rigidbody* Enemy2::rigidbody() const { return rb.get(); }

void Enemy2::refreshLive() {
  liveAnim_ = animation();
  liveBody_ = rigidbody();
  livePlayer_ = player.get() ? playerTransform.get() : nullptr;
  liveChecked_ = detail::objectFrees;
}

Animation* Enemy2::animation() const {
  if (Animation* a = anim_.get()) return a;
  return findAnimation();
}

Animation* Enemy2::findAnimation() const {
  // Looked up on demand: the model part may be built or assigned after creation.
  Animation* found = nullptr;
  if (Transform* part = Myself.get()) found = part->gameObject().getComponent<Animation>();
  anim_ = found;
  return found;
}

void Enemy2::setCurrent(std::string_view clip) {
  currentAnimation = clip;
  currentName_ = Name(clip);
  // The order of the tests decides a clip that has two roles: idle, then walk, then run.
  if (clip == idle1AnimName || clip == idle2AnimName)
    role_ = Role::Idle;
  else if (clip == walkAnimName)
    role_ = Role::Walk;
  else if (clip == runAnimName)
    role_ = Role::Run;
  else
    role_ = Role::Other;
}

void Enemy2::crossFadeCurrent() {
  if (Animation* a = animation(); a && !currentName_.empty()) a->crossFade(currentName_);
}

void Enemy2::drawTarget() {
  Random& rng = random();
  const int x = rng.range(minWorldX, maxWorldX);
  const int z = rng.range(minWorldZ, maxWorldZ);
  targetPosition = Vec3(static_cast<float>(x), 0.f, static_cast<float>(z));
}

bool Enemy2::drawClip() {
  if (anims.empty()) {
    // Nothing to draw from: the animal keeps the clip it has (and so its movement) rather
    // than reading past the end of the list.
    if (!warnedNoClips_) {
      Log::warning(gameObject().name() + ": the anims list is empty; the animal keeps its current clip");
      warnedNoClips_ = true;
    }
    return false;
  }
  const int i = random().range(0, static_cast<int>(anims.size()));
  setCurrent(anims[static_cast<std::size_t>(i)]);
  return true;
}

void Enemy2::update() {
  const Time& t = world().time();
  if (hp <= 0 || t.timeScale < 0.01f) return;
  const float dt = t.deltaTime;
  // The step reads the animation, the body and the placement, three objects that live
  // apart from this one: asked for together, their misses overlap. An animation still
  // missing is looked for again every frame, as the model part may come later.
  if (liveChecked_ != detail::objectFrees || !liveAnim_) refreshLive();
  Animation* const a = liveAnim_;
  Rigidbody* const body_ = liveBody_;
  Transform& me = *me_;
  if (a) a->prefetchSelf();
  if (body_) prefetchLines(body_);
  me.prefetch();

  if (timethink <= 0.f) {
    drawTarget();
    timethink = random().range(2.1f, 10.f);
    if (drawClip()) crossFadeCurrent();
    panic = false;
    charging = false;
  } else {
    timethink -= dt;
  }

  if (a && !a->isPlaying()) crossFadeCurrent();

  if (role_ == Role::Idle) {
    if (started && body_) {
      body_->setIsKinematic(true);
      // Far away it also sleeps at once: a kinematic body awake (for two seconds after it
      // stops) wakes every sleeping body whose box it overlaps.
      carryFar(*body_, me.position(), dt);
    }
    return;
  }
  if (body_) body_->setIsKinematic(false);

  Vec3 position = me.position();
  targetPosition.y = position.y;
  const Vec3 toTarget = targetPosition - position;
  // An animal standing on its target has no direction to turn to: it keeps its heading
  // instead of being swung round to the world's forward.
  const bool turns = sqrLength(toTarget) > 1e-10f;
  const float speed = role_ == Role::Walk ? walkSpeed : role_ == Role::Run ? runSpeed : 0.f;
  const bool moves = role_ == Role::Walk || role_ == Role::Run;
  Vec3 next = moves ? moveTowards(position, targetPosition, speed * dt) : position;
  const TerrainCollider* ground = body_ ? carryFar(*body_, next, dt) : nullptr;
  if (ground && moves) next.y = ground->heightAt(next.x, next.z) + restHeight_;
  if (!turns) {
    if (moves) me.setPosition(next);
    return;
  }
  const Quat turned = Quat::lerp(me.rotation(), Quat::lookRotation(normalized(toTarget)), 5.f * dt);
  // Turn and step in one placement write, not two.
  if (moves)
    me.setPositionAndRotation(next, turned);
  else
    me.setRotation(turned);
}

bool Enemy2::farFromEveryView(const Vec3& at) {
  const Transform* p = livePlayer_;
  if (!p) return false;
  const float far2 = farDistance * farDistance;
  if (sqrLength(at - p->position()) < far2) return false;
  if (!farViews_) farViews_ = &world().service<FarViews>();
  for (const FarViews::View& v : static_cast<FarViews*>(farViews_)->views()) {
    if (!canShow(v.frustum, at)) continue;
    const float seen2 = v.orthographic ? v.scale2 : sqrLength(at - v.position) * v.scale2;
    if (seen2 < far2) return false;
  }
  return true;
}

const TerrainCollider* Enemy2::carryFar(Rigidbody& body, const Vec3& at, float dt) {
  // Asked again every frame: a body that something woke (an awake body came close) is
  // simulated in that step, meets what woke it with its own mass, and is carried on. A hit
  // is simulated for a while, for its push.
  if (hitHold_ > 0.f) hitHold_ -= dt;
  bool far = hitHold_ <= 0.f && farDistance > 0.f && farFromEveryView(at);
  TerrainCollider* ground = nullptr;
  if (far) {
    if (!groundLooked_) {
      ground_ = world().findObjectOfType<TerrainCollider>();
      groundLooked_ = true;
    }
    ground = ground_.get();
    far = ground != nullptr;
  }
  if (far && !restKnown_) {
    // The body rests on the ground by its lowest solid part; its turns are about the
    // vertical only, so that part's depth below the origin never changes.
    float lowest = std::numeric_limits<float>::infinity();
    for (const Collider* c : body.colliders())
      if (!c->isTrigger() && c->isLive()) lowest = std::min(lowest, c->bounds().min().y);
    if (std::isfinite(lowest)) {
      restHeight_ = body.position().y - lowest;
      restKnown_ = true;
    }
    far = restKnown_;
  }
  body.setDormant(far);
  return far ? ground : nullptr;
}

void Enemy2::fixedUpdate() {
  if (hp <= 0) return;
  if (liveChecked_ != detail::objectFrees) refreshLive();
  const Transform* target = livePlayer_;
  if (!target) return;
  timeToCalcDistance -= world().time().deltaTime;
  if (timeToCalcDistance > 0.f) return;
  timeToCalcDistance = 0.1f;

  const Vec3 heading = me_->position() - target->position();
  const float sq = sqrLength(heading);
  if (!(sq < sqrMaxRange)) return;
  HuntContext* gc = HuntContext::current();
  if (animal == Animal::lion && gc && !gc->isPlayerInCar()) {
    if (sq <= sqrAttackRange)
      CloserAttack(timethinkClosePanic);
    else
      Attack(timethinkClosePanic);
  } else {
    Panic(timethinkClosePanic);
  }
}

void Enemy2::Panic(float _timethink) {
  if (panic) return;
  panic = true;
  charging = false;
  drawTarget();
  // No cross-fade: the run clip follows when the playing clip ends, while the run speed
  // applies at once because speed follows the name.
  setCurrent(runAnimName);
  timethink = _timethink;
  if (alarmSound) {
    AudioSource* source = soundSource();
    source->clip = alarmSound;
    source->setPitch(alarmPitch);
    source->play();
  }
}

AudioSource* Enemy2::soundSource() {
  auto* source = getComponent<AudioSource>();
  if (!source) {
    source = gameObject().addComponent<AudioSource>();
    source->playOnAwake = false;
  }
  return source;
}

void Enemy2::Attack(float _timethink) {
  if (const Transform* p = playerTransform.get()) targetPosition = p->position();
  timethink = _timethink;
  setCurrent(runAnimName);
  crossFadeCurrent();
  // Every check inside the range renews the charge; only its start roars.
  if (!charging) {
    charging = true;
    if (chargeSound) {
      AudioSource* source = soundSource();
      source->clip = chargeSound;
      source->setPitch(1.f);
      source->play();
    }
  }
}

void Enemy2::CloserAttack(float _timethink) {
  if (const Transform* p = playerTransform.get()) targetPosition = p->position();
  timethink = _timethink;
  setCurrent(attackAnimName);
  crossFadeCurrent();
  if (HuntContext* gc = HuntContext::current()) gc->PlayerDamaged();
}

void Enemy2::Shoot() {
  if (hp >= 1) Panic(timethinkShootPanic);
}

void Enemy2::ApplyDamage(int damage, Vec3 /*velosity*/) {
  if (hp <= 0) return;
  hitHold_ = kHitHold;
  // Wider arithmetic: a huge (or negative) damage must not overflow the hit points.
  const std::int64_t left = std::int64_t{hp} - damage;
  hp = static_cast<int>(
      std::clamp<std::int64_t>(left, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  if (hp > 0) return;
  if (Animation* a = animation()) a->crossFade(deathAnimName);
  if (Rigidbody* r = rigidbody()) {
    r->setIsKinematic(false);
    // A carcass is simulated wherever it lies.
    r->setDormant(false);
    r->setDrag(10.f);
    r->setConstraints(RigidbodyConstraints::None);
  }
  charging = false;
  if (CapsuleCollider* c = body.get()) {
    c->setIsTrigger(true);
    if (radiusBeforeDeath_ < 0.f) radiusBeforeDeath_ = c->radius();
    c->setRadius(c->radius() * 1.5f);
  }
}

void Enemy2::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(playerTagName_) || getAnimal) return;
  getAnimal = true;
  GetAnimal();
}

void Enemy2::GetAnimal() {
  // Marked here as well as in the trigger handler: a pickup zone that collects the animal
  // calls this directly, and the same contact reaches the animal's own handler after it.
  getAnimal = true;
  HuntContext* gc = HuntContext::current();
  if (gc) {
    gc->PlayerReward(moneyAward);
    if (SpawnPoints* population = gc->population())
      world().sendMessage(population->gameObject(), "Resurrection", Ref<GameObject>(&gameObject()));
    if (Stats* stats = gc->killStats()) stats->Kill(animal);
  }
  if (EnemyIcon* icon = getComponent<EnemyIcon>()) icon->OnDead();
  gameObject().setActive(false);
}

void Enemy2::Resurrection() {
  getAnimal = false;
  HuntContext* gc = HuntContext::current();
  SpawnPoints* population = gc ? gc->population() : nullptr;
  if (population) transform().setPosition(population->GetFarSpawnPoint(playerTransform.get()));
  hp = 100;
  if (Rigidbody* r = rigidbody()) {
    r->setIsKinematic(false);
    r->setDrag(1.f);
    r->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  }
  if (CapsuleCollider* c = body.get()) {
    c->setIsTrigger(false);
    if (radiusBeforeDeath_ >= 0.f) c->setRadius(radiusBeforeDeath_);
    radiusBeforeDeath_ = -1.f;
  }
  if (drawClip()) crossFadeCurrent();
  panic = false;
  charging = false;
}

}  // namespace sv::game
