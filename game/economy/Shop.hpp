#pragma once
// The shop panel's end of a coin-pack purchase: a pack the store granted is credited to the
// wallet on the same object, repeated credits are ignored for one second, and then the panel
// closes.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Shop : public Behaviour {
  SV_COMPONENT(Shop, Behaviour)

 public:
  // Designer field.
  Ref<GameObject> shopGui;
  // A credit was just made: further credits are dropped until the panel closes.
  bool readyAddMoney = false;
  // Seconds of scaled time from a credit to the panel's closing.
  float delay = 1.f;

  // Credits a granted pack of `_money` coins (dropped, with a log line, while blocked).
  void AddMoney(int _money);
  Routine CloseShop();

  static void describe(Describe<Shop>& d);
};

}  // namespace sv::game
