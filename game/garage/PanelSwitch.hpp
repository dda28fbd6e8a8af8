#pragma once
// Shows and hides one panel from a button: a dialog's close control, the shop's open
// button. The garage's widgets are scene objects; this is the control that closes them.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class PanelSwitch : public Behaviour {
  SV_COMPONENT(PanelSwitch, Behaviour)

 public:
  // Designer field.
  Ref<GameObject> panel;

  void Show();
  void Hide();
  void Toggle();

  static void describe(Describe<PanelSwitch>& d);
};

}  // namespace sv::game
