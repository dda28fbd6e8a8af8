#pragma once
// The car's tyres as heard: a looping roll of gravel under the wheels while any wheel touches
// the ground and the car moves faster than `minSpeed`, louder and higher the faster it goes
// up to `topSpeed`; and a short skid each time the rear wheels slide: the hand brake held
// above `skidSpeed`, or the car moving sideways faster than `slideSpeed`. A skid that goes on
// plays the clip again as it ends. Each sound is a source on a child of the car ("TyreRoll",
// "TyreSkid"), so the car's other sources stay where their code finds them.
#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace sv {
class AudioSource;
class CarController;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class TyreSound : public Behaviour {
  SV_COMPONENT(TyreSound, Behaviour)

 public:
  // Designer fields.
  AudioClipRef rollClip;  // looped
  AudioClipRef skidClip;  // short, played once a skid
  float minSpeed = 0.5f;  // m/s along the ground: slower is silent
  float topSpeed = 30.f;  // m/s at topPitch and topVolume
  float minPitch = 0.6f, topPitch = 1.5f;
  float minVolume = 0.05f, topVolume = 0.7f;
  float skidSpeed = 5.f;   // m/s: the hand brake held faster than this skids
  float slideSpeed = 4.f;  // m/s across the car: a sideways slide that skids
  float skidVolume = 0.8f;

  AudioSource* rollSource() const;
  AudioSource* skidSource() const;
  // Whether the tyres skid this frame.
  bool skidding() const { return skidding_; }

  void start() override;
  void update() override;

  static void describe(Describe<TyreSound>& d);

 private:
  Ref<AudioSource> roll_;
  Ref<AudioSource> skid_;
  Ref<CarController> car_;
  bool skidding_ = false;
};

// How far from minSpeed to topSpeed a ground speed is, 0..1 (0 below minSpeed, for a speed
// that is not a number, and for a range that is empty or backwards but for a speed past its
// top, which is 1).
float rollShare(float speed, float minSpeed, float topSpeed);

}  // namespace sv::game
