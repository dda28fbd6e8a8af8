#pragma once
// The paint of a car: the main colour ("_Color") of the renderers of its painted panels.
// Each panel gets its own material instance, so painting one car leaves every other car
// (and anything else sharing the material) as it was.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace sv {

template <class T>
class Describe;
class Renderer;

class CarPaint : public Component {
  SV_COMPONENT(CarPaint, Component)

 public:
  Color color = Color::white();    // designer field: the colour the car is made with
  std::vector<Ref<Renderer>> parts;  // the painted panels

  // Paints every panel that still exists.
  void setColor(Color c);

  void awake() override { setColor(color); }

  static void describe(Describe<CarPaint>& d);

 private:
  void SetColor(Color c) { setColor(c); }
};

}  // namespace sv
