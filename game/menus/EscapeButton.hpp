#pragma once
// The Escape (back) key presses the button on this object, as a tap would: the menu's exit
// button opens the exit confirmation, a panel's "Menu" button leaves the level. Only while
// the button can be tapped (active, interactable and not under an advert).
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class EscapeButton : public Behaviour {
  SV_COMPONENT(EscapeButton, Behaviour)

 public:
  void update() override;

  static void describe(Describe<EscapeButton>& d);
};

}  // namespace sv::game
