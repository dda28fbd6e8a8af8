#include "game/vehicle/CarSettingsLevel.hpp"

#include "game/economy/SettingKeys.hpp"
#include "game/vehicle/StoredColor.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarSettingsLevel)

void CarSettingsLevel::describe(Describe<CarSettingsLevel>& d) {
  d.field("carId", &CarSettingsLevel::carId).field("colorableParts", &CarSettingsLevel::colorableParts);
}

void CarSettingsLevel::start() {
  const Settings& store = storedSettings(world());
  const std::string key = keys::carColor2(carId);
  Color paint = store.hasKey(key) ? decodeStoredColor(store.getString(key)) : Color(0.976f, 0.737f, 0.102f, 0.f);
  // Body paint is opaque: the renderer draws alpha as see-through, and the default's alpha
  // of 0 would make the car vanish.
  paint.a = 1.f;
  for (const Ref<Transform>& entry : colorableParts)
    if (Transform* part = entry.get())
      if (Renderer* r = part->gameObject().getComponent<Renderer>()) r->material().setColor(paint);
}

}  // namespace sv::game
