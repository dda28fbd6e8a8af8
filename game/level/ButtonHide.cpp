/*
 * Switches the object's GUIText off in awake and lets a timer set in start call UnhideButton
 * through the name registered in describe; without a GUIText both steps do nothing.
 */
#include "game/level/ButtonHide.hpp"

#include "platform/core/Register.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(ButtonHide)

void ButtonHide::describe(Describe<ButtonHide>& d) {
  d.field("hideTime", &ButtonHide::hideTime).method("UnhideButton", &ButtonHide::UnhideButton);
}

void ButtonHide::awake() {
  text_ = gameObject().getComponent<GUIText>();
  if (GUIText* text = text_.get()) text->setEnabled(false);
}

void ButtonHide::start() { invoke("UnhideButton", hideTime); }

void ButtonHide::UnhideButton() {
  if (GUIText* text = text_.get()) text->setEnabled(true);
}

}  // namespace sv::game
