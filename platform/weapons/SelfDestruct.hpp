#pragma once
// Removes its object after `seconds` of scaled time, or, with untilSilent, once the audio
// source on its object has stopped playing. Used for impacts, spent bullets and one-shot
// sounds.
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

class SelfDestruct : public Behaviour {
  SV_COMPONENT(SelfDestruct, Behaviour)

 public:
  float seconds = 2.f;
  bool untilSilent = false;

  void update() override;

  static void describe(Describe<SelfDestruct>& d);

 private:
  float elapsed_ = 0.f;
};

}  // namespace sv
