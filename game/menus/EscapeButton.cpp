#include "game/menus/EscapeButton.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/Services.hpp"
#include "platform/ui/Button.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(EscapeButton)

void EscapeButton::describe(Describe<EscapeButton>&) {}

void EscapeButton::update() {
  if (!world().service<Input>().getKeyDown(Key::Escape)) return;
  // An advert covers the screen: the button under it cannot be tapped, nor pressed by key.
  if (world().service<Services>().ads().playing()) return;
  if (Button* button = gameObject().getComponent<Button>(); button && button->interactable) button->press();
}

}  // namespace sv::game
