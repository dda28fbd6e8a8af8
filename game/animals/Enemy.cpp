/*
 * Keeps an object turning and moving toward a random goal that is replaced when a frame countdown
 * runs out, not on arrival, so one that gets there early stays put with its run clip still
 * requested.
 */
#include "game/animals/Enemy.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Time.hpp"
#include "platform/math/Quat.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Enemy)

void Enemy::describe(Describe<Enemy>& d) {
  d.field("Myself", &Enemy::Myself)
      .field("Speed", &Enemy::Speed)
      .field("targetPosition", &Enemy::targetPosition)
      .field("timethink", &Enemy::timethink);
}

void Enemy::run() {
  static const Name kRun("Run");
  if (Transform* model = Myself.get())
    if (Animation* clips = model->gameObject().getComponent<Animation>()) clips->crossFade(kRun, 0.3f);
}

void Enemy::start() { run(); }

void Enemy::update() {
  run();
  if (timethink <= 0) {
    Random& rng = random();
    const int x = rng.range(-200, 200);  // x is drawn first
    const int z = rng.range(-200, 200);
    targetPosition = {static_cast<float>(x), 0.f, static_cast<float>(z)};
    // Counted in update calls, not seconds: a draw of 300 lasts about 5 seconds at 60 frames a
    // second.
    timethink = rng.range(100, 500);
  } else {
    --timethink;
  }
  Transform& t = transform();
  const Vec3 at = t.position();
  // Levelled before the direction is taken, so the runner neither tilts nor climbs toward the
  // goal's height.
  targetPosition.y = at.y;
  const float dt = static_cast<float>(time().deltaTime);
  const Vec3 toward = normalized(targetPosition - at);
  // On its goal there is no direction to face: the runner keeps its heading rather than
  // turning toward the world's forward.
  if (toward != Vec3(0.f)) t.setRotation(Quat::lerp(t.rotation(), Quat::lookRotation(toward), 5.f * dt));
  t.setPosition(moveTowards(at, targetPosition, Speed * dt));
}

}  // namespace sv::game
