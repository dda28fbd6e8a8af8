/*
 * Shows, changes and stores the colour of one garage car. onEnable restores the stored choice,
 * replaces one that cannot be used, paints the car and sets the lock markers; SetColor then
 * answers a colour button by painting or by opening a dialog. PaintCar paints from the list entry
 * at colorNum but stores carColor, so callers set both before calling it. The openings for a
 * reward or for elapsed time end in openColour, which unlocks without painting. The field traits
 * at the top carry a colour entry to and from JSON.
 */
#include "game/garage/ColorSetting.hpp"

#include <string>

#include "game/economy/DailyBonus.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/garage/GarageGUIController.hpp"
#include "game/vehicle/StoredColor.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Image.hpp"

namespace sv {

void FieldTraits<game::CarColorClass>::read(const game::CarColorClass& c, Json& out) {
  out = Json::object();
  FieldTraits<Color>::read(c.carColors, out["carColors"]);
  FieldTraits<MaterialRef>::read(c.carMaterials, out["carMaterials"]);
  FieldTraits<Ref<Transform>>::read(c.colorBtns, out["colorBtns"]);
  FieldTraits<game::ColorState>::read(c.colorState, out["colorState"]);
  FieldTraits<Ref<GameObject>>::read(c.color_lock, out["color_lock"]);
}

// The entry is built in a local copy and moved into c only when every key was accepted, so refused
// input leaves c unchanged. A key that is absent takes the default of a new entry, not the value c
// had before.
bool FieldTraits<game::CarColorClass>::write(game::CarColorClass& c, const Json& in, FieldContext& ctx,
                                             std::string& why) {
  if (!in.is_object())
    return why = "a car colour { \"carColors\", \"carMaterials\", \"colorBtns\", \"colorState\", \"color_lock\" }",
           false;
  game::CarColorClass out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    bool ok = true;
    std::string inner;
    if (key == "carColors")
      ok = FieldTraits<Color>::write(out.carColors, it.value(), ctx, inner);
    else if (key == "carMaterials")
      ok = FieldTraits<MaterialRef>::write(out.carMaterials, it.value(), ctx, inner);
    else if (key == "colorBtns")
      ok = FieldTraits<Ref<Transform>>::write(out.colorBtns, it.value(), ctx, inner);
    else if (key == "colorState")
      ok = FieldTraits<game::ColorState>::write(out.colorState, it.value(), ctx, inner);
    else if (key == "color_lock")
      ok = FieldTraits<Ref<GameObject>>::write(out.color_lock, it.value(), ctx, inner);
    else
      return why =
                 "a car colour has no key \"" + key + "\" (carColors, carMaterials, colorBtns, colorState, color_lock)",
             false;
    if (!ok) {
      ctx.reasonIsSentence = true;
      return why = "\"" + key + "\": " + inner, false;
    }
  }
  c = std::move(out);
  return true;
}

namespace game {

SV_REGISTER_COMPONENT(ColorSetting)

void ColorSetting::describe(Describe<ColorSetting>& d) {
  d.field("carNum", &ColorSetting::carNum)
      .field("colorableParts", &ColorSetting::colorableParts)
      .field("carColorEntity", &ColorSetting::carColorEntity)
      .field("btnOpacity", &ColorSetting::btnOpacity)
      .state("colorNum", &ColorSetting::colorNum)
      .state("carColor", &ColorSetting::carColor)
      .state("carMaterial", &ColorSetting::carMaterial)
      .method("PaintCar", &ColorSetting::PaintCar)
      .method("SetColorButtons", &ColorSetting::SetColorButtons)
      .method("SetColor", &ColorSetting::SetColor)
      .method("OpenedRewardColor", &ColorSetting::OpenedRewardColor)
      .method("OpenedTimeColor", &ColorSetting::OpenedTimeColor);
}

bool ColorSetting::storable() const { return !refused_; }

void ColorSetting::awake() {
  if (!keys::isCarNumber(carNum)) {
    // From car 20 on, "CarColor" + N is another car's "CarColor2" key: nothing is stored.
    Log::error("ColorSetting on " + gameObject().name() + ": car number " + std::to_string(carNum) +
               " is outside 0 to " + std::to_string(keys::carLimit - 1) + "; its colours are not stored");
    // From here on the colours still change on screen, but storable keeps the methods away from
    // the stored keys. awake must therefore run before onEnable.
    refused_ = true;
  }
}

// Looks the controller up when it is first needed and keeps the reference. A failed lookup is not
// remembered: the next call searches, and warns, again.
GarageGUIController* ColorSetting::gui() {
  if (GarageGUIController* g = gui_.get()) return g;
  if (GameObject* main = world().findWithTag("MAIN")) gui_ = main->getComponent<GarageGUIController>();
  if (!gui_) Log::warning("ColorSetting: no GarageGUIController on the object tagged MAIN");
  return gui_.get();
}

void ColorSetting::onEnable() {
  // Colour 0 is the fallback for everything below, so the list needs at least one entry.
  if (carColorEntity.empty()) return;
  const int count = static_cast<int>(carColorEntity.size());
  bool rewrite = false;
  colorNum = 0;
  if (storable()) {
    Settings& store = storedSettings(world());
    const std::string indexKey = keys::carColor(carNum);
    const std::string paintKey = keys::carColor2(carNum);
    // An absent key is a car never painted by choice: colour 0 is used without a warning and the
    // index is not written. With five colours, a stored integer from 0 to 4 is accepted.
    if (auto type = store.typeOf(indexKey)) {
      colorNum = store.getInt(indexKey, 0);
      // A list that shrank, a tampered store, or text where a number belongs: colour 0.
      if (*type != SettingType::Int || colorNum < 0 || colorNum >= count) {
        Log::warning("ColorSetting: car " + std::to_string(carNum) + " has no colour " +
                     (*type == SettingType::Int ? std::to_string(colorNum) : std::string("stored as text")) +
                     "; colour 0 is used");
        colorNum = 0;
        rewrite = true;
      }
    }
    // Only whether the stored paint can be decoded matters here. Its value is not used: the colour
    // shown comes from the list entry, and PaintCar then overwrites the stored text.
    if (store.hasKey(paintKey) && !tryDecodeStoredColor(store.getString(paintKey))) {
      Log::warning("ColorSetting: the stored paint of car " + std::to_string(carNum) +
                   " cannot be read; colour 0 is used");
      colorNum = 0;
      rewrite = true;
    }
  }
  carMaterial = carColorEntity[static_cast<std::size_t>(colorNum)].carMaterials;
  carColor = carColorEntity[static_cast<std::size_t>(colorNum)].carColors;
  // A repaired choice is stored with the paint it names, or not at all.
  storedSettings(world()).transaction([&] {
    PaintCar();
    if (rewrite) storedSettings(world()).setInt(keys::carColor(carNum), colorNum);
  });
  SetColorButtons();
  for (int c = 0; c < count; ++c) {
    CarColorClass& colour = carColorEntity[static_cast<std::size_t>(c)];
    // -1 stands for nothing stored: the lock marker shows and the entry keeps its designer state.
    // A stored 0, which openColour writes, hides the marker.
    const int v = storable() ? storedSettings(world()).getInt(keys::colorState(carNum, c), -1) : -1;
    if (GameObject* lock = colour.color_lock.get()) lock->setActive(v != 0);
    // The range is tested before the cast, so a number beyond the last state leaves the entry's
    // state alone.
    if (v >= 0 && v <= static_cast<int>(ColorState::ClosedByMoney)) colour.colorState = static_cast<ColorState>(v);
  }
}

void ColorSetting::PaintCar() {
  // Leaves before the store below, so a number outside the list changes neither the car nor the
  // stored paint.
  if (colorNum < 0 || colorNum >= static_cast<int>(carColorEntity.size())) return;
  const CarColorClass& colour = carColorEntity[static_cast<std::size_t>(colorNum)];
  for (const Ref<Transform>& entry : colorableParts) {
    Transform* part = entry.get();
    Renderer* r = part ? part->gameObject().getComponent<Renderer>() : nullptr;
    if (!r) continue;
    // The material is swapped before the colour is set, so that the colour lands on the material
    // the part ends up with. An entry without a material only tints the one already there.
    if (colour.carMaterials) r->setSharedMaterial(colour.carMaterials);
    r->material().setColor(colour.carColors);
  }
  // This runs even when no part had a renderer: the stored paint follows the choice, not what
  // could be painted.
  if (storable()) storedSettings(world()).setString(keys::carColor2(carNum), encodeStoredColor(carColor));
}

void ColorSetting::SetColorButtons() {
  for (const CarColorClass& colour : carColorEntity) {
    Transform* btn = colour.colorBtns.get();
    Image* image = btn ? btn->gameObject().getComponent<Image>() : nullptr;
    // The button takes red, green and blue from the paint but its alpha from btnOpacity, so a
    // paint's own alpha does not affect how visible its button is.
    if (image) image->color = Color(colour.carColors.r, colour.carColors.g, colour.carColors.b, btnOpacity);
  }
}

void ColorSetting::SetColor(int num) {
  if (num < 0 || num >= static_cast<int>(carColorEntity.size())) {
    Log::warning("ColorSetting: car " + std::to_string(carNum) + " has no colour " + std::to_string(num));
    return;
  }
  // Set before the lock checks on purpose: when the chosen colour needs a video first,
  // OpenedRewardColor later reads colorNum to know which one to open. carColor and carMaterial
  // stay as they were until a colour is really applied.
  colorNum = num;
  const CarColorClass& colour = carColorEntity[static_cast<std::size_t>(num)];
  // A colour closed by ads or by time returns before anything is painted or stored, so the car
  // keeps its look and its saved choice. Without a controller no dialog appears.
  if (colour.colorState == ColorState::ClosedByAds) {
    if (GarageGUIController* g = gui())
      if (GameObject* d = g->dialogShowVideo.get()) d->setActive(true);
    return;
  }
  if (colour.colorState == ColorState::ClosedByTime) {
    if (GarageGUIController* g = gui())
      if (GameObject* d = g->dialogTimeRemain.get()) d->setActive(true);
    return;
  }
  carMaterial = colour.carMaterials;
  carColor = colour.carColors;
  // The paint and the index that names it are one choice: stored together.
  Settings& store = storedSettings(world());
  store.transaction([&] {
    PaintCar();
    if (storable()) store.setInt(keys::carColor(carNum), colorNum);
  });
}

// Unlocks a colour in the settings and in the scene. The car is not repainted; that takes a later
// SetColor, which then finds the state Opened.
void ColorSetting::openColour(int c) {
  if (c < 0 || c >= static_cast<int>(carColorEntity.size())) {
    Log::warning("ColorSetting: car " + std::to_string(carNum) + " has no colour " + std::to_string(c) + " to open");
    return;
  }
  // For a car that cannot be stored the colour opens in the scene only, and the next load of the
  // scene starts from the designer state again.
  if (storable()) storedSettings(world()).setInt(keys::colorState(carNum, c), 0);
  CarColorClass& colour = carColorEntity[static_cast<std::size_t>(c)];
  if (GameObject* lock = colour.color_lock.get()) lock->setActive(false);
  colour.colorState = ColorState::Opened;
}

// Relies on colorNum still being the colour whose button brought up the video dialog.
void ColorSetting::OpenedRewardColor() { openColour(colorNum); }

void ColorSetting::OpenedTimeColor() {
  DailyBonus* bonus = getComponent<DailyBonus>();
  if (!bonus) {
    Log::warning("ColorSetting: car " + std::to_string(carNum) + " has no DailyBonus; no time colour to open");
    return;
  }
  // The number comes from the timer and not from the last button pressed, because the deadline can
  // pass while another colour is selected.
  colorNum = bonus->colorNum;
  openColour(colorNum);
}

}  // namespace game
}  // namespace sv
