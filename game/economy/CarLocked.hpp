#pragma once
// A garage car's lock: whether it must be bought before it can be selected, and its price.
// A car N counts as bought when the stored "Car" + N + "Open" holds 1.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarLocked : public Behaviour {
  SV_COMPONENT(CarLocked, Behaviour)

 public:
  // Designer fields; the garage clears carLocked once the car is bought.
  bool carLocked = false;
  int carPrice = 0;  // coins

  static void describe(Describe<CarLocked>& d);
};

}  // namespace sv::game
