#pragma once
// The wallet: the player's coins, stored with an integrity digest beside them. Each scene
// that shows or changes money has one; it reads the stored balance on its first frame and
// writes every change at once.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class AudioSource;
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class PlayerMoney : public Behaviour {
  SV_COMPONENT(PlayerMoney, Behaviour)

 public:
  // Designer fields.
  bool withSound = false;
  Ref<Text> moneyTxt;  // optional: where the balance is shown
  // Filled by the code: 0 until loaded.
  int money = 0;
  std::string clickSound = "coin_bay";

  // Reads and verifies the stored balance: a stored balance whose digest is missing or
  // wrong (or that is not an integer) becomes 0, stored again with a fresh digest.
  void LoadMoney();
  // Writes the balance, then its digest.
  void SaveMoney();
  // Adds a signed amount (negative to spend), saves and shows the balance; plays the click
  // sound when both withSound and sound are set. The balance saturates at the limits of a
  // 32-bit int instead of wrapping.
  void AddMoney(int _money, bool sound);
  int GetMoney() const { return money; }

  void start() override;

  static void describe(Describe<PlayerMoney>& d);

 private:
  void showMoney();

  Ref<AudioSource> click_;
};

}  // namespace sv::game
