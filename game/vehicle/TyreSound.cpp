/*
 * Drives two audio sources from the car's motion. start() makes them on child objects; each
 * update() then works out whether the car is on its wheels and how fast it goes, sets the looping
 * roll from that speed, and starts the skid clip when the tyres slide.
 */
#include "game/vehicle/TyreSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(TyreSound)

AudioSource* TyreSound::rollSource() const { return roll_.get(); }
AudioSource* TyreSound::skidSource() const { return skid_.get(); }

void TyreSound::describe(Describe<TyreSound>& d) {
  d.field("rollClip", &TyreSound::rollClip)
      .field("skidClip", &TyreSound::skidClip)
      .field("minSpeed", &TyreSound::minSpeed)
      .field("topSpeed", &TyreSound::topSpeed)
      .field("minPitch", &TyreSound::minPitch)
      .field("topPitch", &TyreSound::topPitch)
      .field("minVolume", &TyreSound::minVolume)
      .field("topVolume", &TyreSound::topVolume)
      .field("skidSpeed", &TyreSound::skidSpeed)
      .field("slideSpeed", &TyreSound::slideSpeed)
      .field("skidVolume", &TyreSound::skidVolume);
}

// With the default range of 0.5 to 30 m/s, 15.25 m/s gives 14.75 / 29.5 = 0.5, which update()
// turns into pitch 1.05 and volume 0.375.
float rollShare(float speed, float minSpeed, float topSpeed) {
  // Written as a negated comparison so that NaN also ends here.
  if (!(speed > minSpeed)) return 0.f;
  // An empty or backwards range must not reach the division below.
  if (!(topSpeed > minSpeed)) return 1.f;
  return std::min((speed - minSpeed) / (topSpeed - minSpeed), 1.f);
}

void TyreSound::start() {
  car_ = getComponent<CarController>();
  auto source = [&](const char* name, const AudioClipRef& clip, bool loop) {
    GameObject* holder = world().createObject(name, &transform());
    auto* s = holder->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    s->clip = clip;
    return s;
  };
  roll_ = source("TyreRoll", rollClip, true);
  skid_ = source("TyreSkid", skidClip, false);
}

void TyreSound::update() {
  AudioSource* roll = roll_.get();
  AudioSource* skid = skid_.get();
  const CarController* car = car_.get();
  const Rigidbody* body = car ? car->getComponent<Rigidbody>() : nullptr;
  // True only when both car and body exist, so the lines below that test grounded may use either
  // without another check.
  const bool grounded = body && car->wheelsOnGround() > 0;
  const float speed = grounded ? car->speedKmh() / 3.6f : 0.f;

  if (roll && roll->clip) {
    if (grounded && speed > minSpeed) {
      // Started only when not yet playing, so the loop runs on while pitch and volume follow the
      // speed.
      if (!roll->isPlaying()) roll->play();
      const float t = rollShare(speed, minSpeed, topSpeed);
      roll->setPitch(minPitch + (topPitch - minPitch) * t);
      roll->setVolume(minVolume + (topVolume - minVolume) * t);
    } else if (roll->isPlaying()) {
      roll->stop();
    }
  }

  // Without control the car's own hand brake holds it, as a parked car's does.
  const bool handBrake = car && (car->controlEnabled() ? car->handBrake : true);
  float sideways = 0.f;
  if (grounded) sideways = std::fabs(glm::dot(body->velocity(), transform().right()));
  // The hand brake counts only above skidSpeed, so a parked car makes no skid; a sideways slide
  // counts with or without the brake.
  skidding_ = grounded && ((handBrake && speed > skidSpeed) || sideways > slideSpeed);
  // A clip still playing is left to finish; a slide that outlasts it starts it again on a later
  // update.
  if (skid && skid->clip && skidding_ && !skid->isPlaying()) {
    skid->setVolume(skidVolume);
    skid->play();
  }
}

}  // namespace sv::game
