/*
 * Reads a car's first panel colour, or clear when that panel is missing.
 */
#include "platform/render/Renderer.hpp"
#include "platform/vehicle/CarPaint.hpp"

namespace sv::test {

Color firstPanelColor(CarPaint& paint) {
  Renderer* r = paint.parts.empty() ? nullptr : paint.parts[0].get();
  return r ? r->material().color() : Color::clear();
}

}  // namespace sv::test
