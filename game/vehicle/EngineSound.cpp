/*
 * Makes a looping audio source in start() and steers it from update(), which starts or stops it
 * with the engine and blends pitch and volume by revShare(). Without a CarController the engine
 * counts as stopped.
 */
#include "game/vehicle/EngineSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(EngineSound)

AudioSource* EngineSound::source() const { return source_.get(); }

void EngineSound::describe(Describe<EngineSound>& d) {
  d.field("clip", &EngineSound::clip)
      .field("idlePitch", &EngineSound::idlePitch)
      .field("topPitch", &EngineSound::topPitch)
      .field("idleVolume", &EngineSound::idleVolume)
      .field("topVolume", &EngineSound::topVolume)
      .field("topRPM", &EngineSound::topRPM);
}

float revShare(float rpm, float topRPM) {
  // Written as negated comparisons so that a NaN also ends here, since any comparison with NaN is
  // false.
  if (!(topRPM > 0.f) || !(rpm > 0.f)) return 0.f;
  return std::min(rpm / topRPM, 1.f);
}

void EngineSound::start() {
  engine_ = getComponent<CarController>();
  // A child of its own: the car's other sources (the horn) stay where their code finds them.
  GameObject* holder = world().createObject("EngineSound", &transform());
  auto* s = holder->addComponent<AudioSource>();
  s->playOnAwake = false;
  s->loop = true;
  s->clip = clip;
  source_ = s;
}

void EngineSound::update() {
  AudioSource* s = source_.get();
  const CarController* engine = engine_.get();
  if (!s || !s->clip) return;
  const bool running = engine && engine->engineRunning();
  if (!running) {
    if (s->isPlaying()) s->stop();
    return;
  }
  if (!s->isPlaying()) s->play();
  // At 3500 rpm with topRPM 7000, t is 0.5: the default pitch becomes 0.7 + 1.4 * 0.5 = 1.4 and
  // the volume 0.35 + 0.45 * 0.5 = 0.575.
  const float t = revShare(engine->engineRpm(), topRPM);
  s->setPitch(idlePitch + (topPitch - idlePitch) * t);
  s->setVolume(idleVolume + (topVolume - idleVolume) * t);
}

}  // namespace sv::game
