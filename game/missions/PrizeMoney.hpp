#pragma once
// Money packs that can each be collected once for the whole game. Which are gone is stored
// under "moneyPack", one character per pack in `pack` order ("1" there, "0" collected). A
// pack's pickup hides its mesh renderer and calls GoldFind, which pays `prizeAmount` and
// records every pack hidden since. A level that gained packs after the string was stored
// finds the new ones present, and the string grows to the list.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class PlayerMoney;

class PrizeMoney : public Behaviour {
  SV_COMPONENT(PrizeMoney, Behaviour)

 public:
  // Designer fields.
  int prizeAmount = 0;  // coins per GoldFind
  Ref<PlayerMoney> money;
  std::vector<Ref<Transform>> pack;

  // "1" once per pack, appended to the string, which it returns.
  std::string MoneyPackInit();
  void GoldFind();
  const std::string& packs() const { return moneyPack; }

  void awake() override;

  static void describe(Describe<PrizeMoney>& d);

 private:
  void store();

  std::string moneyPack;
};

}  // namespace sv::game
