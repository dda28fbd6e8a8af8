/*
 * Keeps a car's colour and hands it to the material of each panel that still exists, first on
 * awake and again at each repaint.
 */
#include "platform/vehicle/CarPaint.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CarPaint)

void CarPaint::describe(Describe<CarPaint>& d) {
  d.field("color", &CarPaint::color).field("parts", &CarPaint::parts).method("SetColor", &CarPaint::SetColor);
}

void CarPaint::setColor(Color c) {
  color = c;
  for (const Ref<Renderer>& r : parts)
    if (Renderer* part = r.get()) part->material().setColor(c);
}

}  // namespace sv
