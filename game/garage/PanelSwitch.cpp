/*
 * Sets the active flag of one assigned panel on request, and does nothing while no panel is there.
 */
#include "game/garage/PanelSwitch.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(PanelSwitch)

void PanelSwitch::describe(Describe<PanelSwitch>& d) {
  d.field("panel", &PanelSwitch::panel)
      .method("Show", &PanelSwitch::Show)
      .method("Hide", &PanelSwitch::Hide)
      .method("Toggle", &PanelSwitch::Toggle);
}

void PanelSwitch::Show() {
  if (GameObject* p = panel.get()) p->setActive(true);
}

void PanelSwitch::Hide() {
  if (GameObject* p = panel.get()) p->setActive(false);
}

void PanelSwitch::Toggle() {
  // Goes by the panel's own flag, so a panel beneath a hidden parent still flips.
  if (GameObject* p = panel.get()) p->setActive(!p->activeSelf());
}

}  // namespace sv::game
