/*
 * Runs once, in start(): it finds the player's car through the level controller on its own object,
 * then offers its four images to that car's CarLights one by one. If there is no car or no
 * CarLights, it only logs a warning.
 */
#include "game/vehicle/CarLightsButtons.hpp"

#include "game/vehicle/CarLights.hpp"
#include "game/vehicle/LevelCar.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarLightsButtons)

void CarLightsButtons::describe(Describe<CarLightsButtons>& d) {
  d.field("btnLeftLight", &CarLightsButtons::btnLeftLight)
      .field("btnRightLight", &CarLightsButtons::btnRightLight)
      .field("btnEmergencyLight", &CarLightsButtons::btnEmergencyLight)
      .field("btnFrontLight", &CarLightsButtons::btnFrontLight);
}

void CarLightsButtons::start() {
  GameObject* car = levelPlayerCar(gameObject());
  CarLights* lights = car ? car->getComponent<CarLights>() : nullptr;
  if (!lights) {
    Log::warning("CarLightsButtons: the player's car has no CarLights");
    return;
  }
  auto hand = [lights](Ref<Image>& slot, const Ref<Image>& mine) {
    Image* img = mine.get();
    // A slot the car already fills keeps its image and colour, and an image missing here leaves
    // the slot empty.
    if (slot.get() || !img) return;
    slot = img;
    // The lights may have had their first frame already: the button starts unlit as theirs do.
    img->color = Color::white();
    // This must follow the white: white brings full opacity with it, so the other order would lose
    // alphaBtnOff.
    lights->SetBtnAlpha(img, lights->alphaBtnOff);
  };
  hand(lights->btnLeftLight, btnLeftLight);
  hand(lights->btnRightLight, btnRightLight);
  hand(lights->btnEmergencyLight, btnEmergencyLight);
  hand(lights->btnFrontLight, btnFrontLight);
}

}  // namespace sv::game
