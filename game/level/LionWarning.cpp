/*
 * Each frame update() reaches the player on foot and the animal list through
 * GameController2::Instance, picks at most one lion and turns its bearing into the cue's text. The
 * choice is made afresh every frame, and show() applies the outcome to the cue object.
 */
#include "game/level/LionWarning.hpp"

#include <cmath>

#include "game/animals/Enemy2.hpp"
#include "game/animals/SpawnPoints.hpp"
#include "game/level/GameController2.hpp"
#include "platform/core/Register.hpp"
#include "platform/math/Quat.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(LionWarning)

void LionWarning::describe(Describe<LionWarning>& d) {
  d.field("cue", &LionWarning::cue)
      .field("frontAngle", &LionWarning::frontAngle)
      .field("leftText", &LionWarning::leftText)
      .field("rightText", &LionWarning::rightText)
      .field("behindText", &LionWarning::behindText)
      .state("showing", &LionWarning::showing_);
}

void LionWarning::start() {
  if (GameObject* c = cue.get()) c->setActive(false);
}

void LionWarning::show(bool on) {
  showing_ = on;
  // Called every frame, so setActive runs only on a change; showing_ is kept even without a cue
  // object.
  if (GameObject* c = cue.get(); c && c->activeSelf() != on) c->setActive(on);
}

void LionWarning::update() {
  GameController2* gc = GameController2::Instance.get();
  GameObject* player = gc ? gc->playerFirstPerson.get() : nullptr;
  SpawnPoints* population = gc ? gc->animalSpawnPoints.get() : nullptr;
  if (!player || !population || gc->playerInCar || !player->activeInHierarchy()) return show(false);
  const Transform& me = player->transform();
  const Vec3 forward = me.forward();
  const float cosFront = std::cos(frontAngle * 3.14159265f / 180.f);
  // The most dangerous one: the nearest charging lion behind.
  float nearest = -1.f, side = 0.f;
  for (const Ref<Transform>& entry : population->animalList) {
    const Transform* t = entry.get();
    if (!t || !t->gameObject().activeInHierarchy()) continue;
    const Enemy2* e = t->gameObject().getComponent<Enemy2>();
    if (!e || e->animal != Animal::lion || !e->isCharging() || e->hp <= 0) continue;
    Vec3 to = t->position() - me.position();
    // Height is dropped so that a slope does not alter the bearing.
    to.y = 0.f;
    const float d2 = sqrLength(to);
    // A lion at the player's own spot has no direction, and dividing by its length would fail.
    if (d2 < 1e-8f) continue;
    const Vec3 dir = to / std::sqrt(d2);
    const Vec3 flat = Vec3(forward.x, 0.f, forward.z);
    if (sqrLength(flat) < 1e-8f) continue;
    const Vec3 f = normalized(flat);
    // Both vectors have unit length, so the dot product is the cosine of the angle: at 60 degrees
    // the limit is 0.5, and a lion 45 degrees off gives 0.71 and is skipped.
    if (glm::dot(dir, f) >= cosFront) continue;  // in view
    if (nearest < 0.f || d2 < nearest) {
      nearest = d2;
      // Left-handed, y up: right is forward turned +90 degrees about y.
      side = dir.x * f.z - dir.z * f.x;
    }
  }
  if (nearest < 0.f) return show(false);
  show(true);
  // side is the sine of the bearing, so 0.35 leaves about 20 degrees either side of straight back
  // for behindText.
  if (GameObject* c = cue.get())
    if (Text* text = c->getComponent<Text>())
      text->text = side > 0.35f ? rightText : side < -0.35f ? leftText : behindText;
}

}  // namespace sv::game
