#pragma once
// A garage car's colours: each a material plus a tint, shown as a tinted button in the
// colour panel, open or locked (by an advert, by the daily-bonus timer, or marked as paid).
// Whenever the car is shown it is repainted with its stored colour and the locks are rebuilt
// from the stored keys; a tapped colour is applied or opens its lock's dialog; the painted
// colour is recorded for the levels ("CarColor2" + car number).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Material.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

// A colour's lock state, stored as an integer (only 0 is ever written).
enum class ColorState { Opened = 0, ClosedByAds = 1, ClosedByTime = 2, ClosedByMoney = 3 };

// One colour of a car (designer data).
struct CarColorClass {
  Color carColors = Color::white();
  MaterialRef carMaterials;  // put on the colourable parts; none keeps their own
  Ref<Transform> colorBtns;  // optional: the colour's button (an Image)
  ColorState colorState = ColorState::Opened;
  Ref<GameObject> color_lock;  // optional: the lock marker on the button
};

class GarageGUIController;

class ColorSetting : public Behaviour {
  SV_COMPONENT(ColorSetting, Behaviour)

 public:
  // Designer fields.
  int carNum = 0;  // the car's index in the garage's list
  std::vector<Ref<Transform>> colorableParts;
  std::vector<CarColorClass> carColorEntity;
  float btnOpacity = 1.f;
  // State.
  int colorNum = 0;
  Color carColor;
  MaterialRef carMaterial;

  void PaintCar();
  void SetColorButtons();
  // The player tapped colour `num`.
  void SetColor(int num);
  // Opens colour colorNum for good; the car is not repainted.
  void OpenedRewardColor();
  // Opens the colour named by the car's DailyBonus.
  void OpenedTimeColor();

  void awake() override;
  void onEnable() override;

  static void describe(Describe<ColorSetting>& d);

 private:
  bool storable() const;
  GarageGUIController* gui();
  void openColour(int c);

  bool refused_ = false;
  Ref<GarageGUIController> gui_;
};

}  // namespace sv::game

SV_ENUM_NAMES(sv::game::ColorState, "Opened", "ClosedByAds", "ClosedByTime", "ClosedByMoney");

namespace sv {
template <>
struct FieldTraits<game::CarColorClass> {
  static constexpr const char* kind = "car colour";
  static void read(const game::CarColorClass& c, Json& out);
  static bool write(game::CarColorClass& c, const Json& in, FieldContext& ctx, std::string& why);
};
}  // namespace sv
