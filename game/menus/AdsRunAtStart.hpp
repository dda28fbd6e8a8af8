#pragma once
// An advertising slot at the start of a scene; its first frame does nothing until an
// advert service is plugged in here.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class AdsRunAtStart : public Behaviour {
  SV_COMPONENT(AdsRunAtStart, Behaviour)

 public:
  void start() override {}

  static void describe(Describe<AdsRunAtStart>& d);
};

}  // namespace sv::game
