#pragma once
// A debug component: on its first frame it logs the integrity digest of "10000", so that a
// developer can compare a wallet's stored digest by eye. It plays no part in the game; the zoo,
// the designers' view of the animals, carries it, and no level does.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class test : public Behaviour {
  SV_COMPONENT(test, Behaviour)

 public:
  void start() override;

  static void describe(Describe<test>& d);
};

}  // namespace sv::game
