#pragma once
// The car's engine as heard: a looping clip on a child object of the car ("EngineSound"),
// playing while the engine runs, its pitch and loudness following the engine's speed from
// idle to the top of the rev range.
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace sv {
class AudioSource;
class CarController;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class EngineSound : public Behaviour {
  SV_COMPONENT(EngineSound, Behaviour)

 public:
  // Designer fields.
  AudioClipRef clip;
  float idlePitch = 0.7f, topPitch = 2.1f;
  float idleVolume = 0.35f, topVolume = 0.8f;
  float topRPM = 7000.f;  // the engine speed at topPitch

  AudioSource* source() const;

  void start() override;
  void update() override;

  static void describe(Describe<EngineSound>& d);

 private:
  Ref<AudioSource> source_;
  Ref<CarController> engine_;
};

// How far up the rev range an engine speed is, 0..1 (0 for a range of 0 or less, or a
// speed that is not a number).
float revShare(float rpm, float topRPM);

}  // namespace sv::game
