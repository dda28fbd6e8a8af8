#pragma once
// The wallet: the player's coins, stored with an integrity digest beside them. Each scene
// that shows or changes money has one; it reads the stored balance on its first frame (or at
// its first use, when that comes earlier) and writes every change at once, the balance and its
// digest in one commit.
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
  // wrong (or that is not an integer) becomes 0, stored again with a fresh digest, and a
  // warning says so.
  void LoadMoney();
  // Writes the balance and its digest as one group of stored settings: a crash leaves both or
  // neither. Inside a caller's group (a purchase) they commit with the rest of it.
  void SaveMoney();
  // Adds a signed amount (negative to spend), saves and shows the balance; plays the click
  // sound when both withSound and sound are set. The balance saturates at the limits of a
  // 32-bit int instead of wrapping.
  void AddMoney(int _money, bool sound);
  int GetMoney();

  void start() override;

  static void describe(Describe<PlayerMoney>& d);

 private:
  void showMoney();
  // A reward or a purchase may come before the wallet's first frame: the stored balance is
  // read first, so the change adds to it instead of replacing it.
  void ensureLoaded();

  Ref<AudioSource> click_;
  bool loaded_ = false;
};

}  // namespace sv::game
