#pragma once
// One animal of the hunting level, whatever its kind: it wanders between random map points
// with its clips, flees from shots and from a player who comes near, and (the lion only)
// charges and strikes a player on foot. Bullets lower its hit points through its hit zones;
// at zero it becomes a carcass whose body is an enlarged trigger, and the player's walking
// into it collects it: reward, kill count, hidden, and back later far from the player.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/animals/Animal.hpp"
#include "platform/animation/ClipName.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/SharedList.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
class Animation;
class AudioSource;
class CapsuleCollider;
class Collider;
class Rigidbody;
class System;
class TerrainCollider;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Enemy2 : public Behaviour {
  SV_COMPONENT(Enemy2, Behaviour)

 public:
  // Designer fields. Those the per-frame steps read come first and the state they keep
  // follows them, so that one animal's think touches few cache lines; the fields read only
  // when the animal chooses or reacts, and the names and lists, come after.
  float walkSpeed = 3.f;  // units per second while the walk clip is current
  float runSpeed = 5.f;   // units per second while the run clip is current
  // Where the animal heads: a random map point, or the player's position.
  Vec3 targetPosition{0.f};
  // Seconds left before the next random choice; 0 makes the first choice on the first frame.
  float timethink = 0.f;
  int hp = 100;  // above 0 exactly while alive
  // Metres. A walking animal at least this far from the player, and as far in every view
  // that shows it (a zoomed view brings it nearer by its zoom: the rifle's first scope step
  // sees about three times as far), is carried along the ground while the physics engine
  // lets its body sleep: far herds cost the simulation almost nothing. It is simulated again
  // as soon as it comes nearer or into a close view, or is hit; a body that runs into it
  // meets it with its mass. 0 or less: always simulated.
  float farDistance = 150.f;

 private:
  // Which movement the current clip stands for; worked out when the clip changes, so the
  // per-frame step compares no strings.
  enum class Role : std::uint8_t { Idle, Walk, Run, Other };

  // The per-frame state.
  Role role_ = Role::Other;
  bool started = false;
  bool restKnown_ = false;
  bool groundLooked_ = false;
  float timeToCalcDistance = 0.1f;
  float sqrMaxRange = 0.f;
  // Far away (see farDistance): the height of the body's origin above the ground it rests
  // on, and the ground.
  float restHeight_ = 0.f;
  // Seconds left during which a hit animal is simulated wherever it is, so that the
  // bullet's push plays out.
  float hitHold_ = 0.f;
  // What the steps reach every frame, kept here with the rest of their state (see
  // refreshLive).
  Transform* me_ = nullptr;  // this object's transform, which lives as long as this does
  Animation* liveAnim_ = nullptr;
  Rigidbody* liveBody_ = nullptr;
  const Transform* livePlayer_ = nullptr;  // the player's placement while the player lives
  std::uint64_t liveChecked_ = ~std::uint64_t{0};  // detail::objectFrees when those were found
  System* farViews_ = nullptr;                     // the world's views as the far test asks them, found once
  Ref<TerrainCollider> ground_;

 public:
  Animal animal = Animal::rabbit;
  // The model part whose animation every cross-fade and the is-playing query go to.
  Ref<Transform> Myself;
  float timethinkShootPanic = 10.f;
  float timethinkClosePanic = 6.f;
  int maxRange = 20;     // units: the radius of the proximity check
  int attackRange = 0;   // units: a lion strikes within it (inclusive) instead of charging
  int moneyAward = 10000;

 private:
  bool panic = false;
  bool getAnimal = false;
  bool charging = false;
  float sqrAttackRange = 0.f;
  Ref<Rigidbody> rb;
  mutable Ref<Animation> anim_;  // found on first use
  Ref<GameObject> player;
  Ref<Transform> playerTransform;

 public:
  // Clips among which each think step picks one. An empty list keeps the current clip.
  // Shared by the animals of one kind.
  SharedList<std::string> anims;
  ClipName idle1AnimName, idle2AnimName, walkAnimName, runAnimName;
  ClipName deathAnimName = "death";
  ClipName attackAnimName;
  // Solid while alive; an enlarged trigger while dead.
  Ref<CapsuleCollider> body;
  // The lion's warning: played once when a charge at the player starts (empty: silent).
  AudioClipRef chargeSound;
  // The kind's call when it takes fright, at the kind's own pitch (small animals higher).
  AudioClipRef alarmSound;
  float alarmPitch = 1.f;

  // Subtracts damage; at zero or below the animal dies. velosity is ignored here.
  void ApplyDamage(int damage, Vec3 velosity);
  // A rifle shot was heard: a living animal flees.
  void Shoot();
  // Collects the carcass: reward, respawn request, kill count, icons off, hidden.
  void GetAnimal();
  // Back to life at the spawn point farthest from the player (called after re-activation).
  void Resurrection();

  // State the code keeps, readable in dumps and scripts.
  const std::string& currentAnimationName() const { return currentAnimation; }
  bool isPanicking() const { return panic; }
  bool isStarted() const { return started; }
  bool collected() const { return getAnimal; }
  // A lion running at the player: from the charge's start until its next own choice, a
  // flight, its death or respawn.
  bool isCharging() const { return charging; }

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<Enemy2>& d);

 private:
  // The animal's own source for its calls (made on the first call).
  AudioSource* soundSource();

  void Panic(float _timethink);
  void Attack(float _timethink);
  void CloserAttack(float _timethink);
  Routine Begin();
  void drawTarget();
  // Picks a random entry of anims as the current clip; false when the list is empty.
  bool drawClip();
  void setCurrent(std::string_view clip);
  void crossFadeCurrent();
  Animation* animation() const;
  Animation* findAnimation() const;
  Rigidbody* rigidbody() const;
  // The animation, body and player as of liveChecked_: the steps read them through these,
  // looking them up again (misses in the object table) only after an object was destroyed.
  void refreshLive();
  // Whether an animal at `at` is to be carried asleep (see farDistance), asking the body for
  // it or back out of it: the ground to carry it on (restHeight_ over it), else nullptr.
  const TerrainCollider* carryFar(Rigidbody& body, const Vec3& at, float dt);
  bool farFromEveryView(const Vec3& at);

  // Bounds of random targets: the same for every animal and level (max exclusive).
  static constexpr int minWorldX = 0, minWorldZ = 0;
  static constexpr int maxWorldX = 1000, maxWorldZ = 1000;
  std::string currentAnimation;
  Name currentName_;
  float delay = 5.f;  // seconds of scaled time before idle phases become kinematic
  static constexpr std::string_view kPlayerTag = "PlayerFPS";
  Name playerTagName_;
  // The body's radius before death enlarged it; below 0 while the body is not enlarged.
  // Respawn puts this back rather than dividing, so an animal collected alive (never
  // enlarged) keeps its size however often it comes back.
  float radiusBeforeDeath_ = -1.f;
  bool warnedNoClips_ = false;
};

}  // namespace sv::game
