#pragma once
// A first-run hint: the Text on this object appears once an animal lies dead and none has
// been collected yet, telling the player to walk into it, and goes for good (remembered in
// the stored settings) with the first carcass collected. Checked a few times a second.
#include <string_view>
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Enemy2;

class CarcassHint : public Behaviour {
  SV_COMPONENT(CarcassHint, Behaviour)

 public:
  static constexpr std::string_view kLearnedKey = "hints.carcassCollected";

  bool learned() const { return learned_; }

  void start() override;
  void update() override;

  static void describe(Describe<CarcassHint>& d);

 private:
  void show(bool on);

  Ref<Text> text_;
  std::vector<Ref<Enemy2>> animals_;
  bool learned_ = false;
  int countdown_ = 0;
};

}  // namespace sv::game
