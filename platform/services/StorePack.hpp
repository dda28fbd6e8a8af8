#pragma once
// One coin pack of a shop panel: Purchase() (bound to the pack's button) asks the store for
// it, and once the store grants it, `grantMethod` is sent by name with the pack's coins to
// `grantTarget` (the shop's object, whose shop credits the wallet).
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {

template <class T>
class Describe;

class StorePack : public Behaviour {
  SV_COMPONENT(StorePack, Behaviour)

 public:
  // Designer fields.
  std::string productId;
  int coins = 0;
  Ref<GameObject> grantTarget;
  std::string grantMethod = "AddMoney";

  void Purchase();

  static void describe(Describe<StorePack>& d);
};

}  // namespace sv
