#include "game/vehicle/CarSettingsLevel.hpp"

#include "game/economy/SettingKeys.hpp"
#include "game/vehicle/StoredColor.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarSettingsLevel)

void CarSettingsLevel::describe(Describe<CarSettingsLevel>& d) {
  d.field("carId", &CarSettingsLevel::carId)
      .field("colorableParts", &CarSettingsLevel::colorableParts)
      .state("appliedColor", &CarSettingsLevel::appliedColor);
}

void CarSettingsLevel::start() {
  if (!keys::isCarNumber(carId)) {
    Log::warning("CarSettingsLevel on " + gameObject().name() + ": car number " + std::to_string(carId) +
                 " names no stored colour; the car keeps its own paint");
    return;
  }
  const Settings& store = storedSettings(world());
  const std::string key = keys::carColor2(carId);
  Color paint = store.hasKey(key) ? decodeStoredColor(store.getString(key)) : Color(0.976f, 0.737f, 0.102f, 0.f);
  // Car paint is opaque. The stored alpha (0 in the default amber and in an unreadable
  // entry) is no opacity: our renderer draws a material's alpha as one, and the car would
  // vanish.
  paint.a = 1.f;
  appliedColor = paint;
  for (const Ref<Transform>& entry : colorableParts)
    if (Transform* part = entry.get())
      if (Renderer* r = part->gameObject().getComponent<Renderer>()) r->material().setColor(paint);
}

}  // namespace sv::game
