#pragma once
// A light source. Directional lights shine along the object's +z from infinitely far; point
// lights shine all round up to `range`; spot lights shine along +z in a cone of `spotAngle`
// (full angle, degrees) up to `range`. The enabled flag and the object's active flag both
// switch it.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/EnumNames.hpp"
#include "platform/math/Color.hpp"

namespace sv {

enum class LightType : std::uint8_t { Directional, Point, Spot };

template <class T>
class Describe;

class Light final : public Behaviour {
  SV_COMPONENT(Light, Behaviour)

 public:
  LightType lightType = LightType::Point;
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;      // world units
  float spotAngle = 30.f;  // degrees

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<Light>& d);

 private:
  friend class Render;
  std::uint32_t slot_ = ~0u;
};

}  // namespace sv

SV_ENUM_NAMES(sv::LightType, "Directional", "Point", "Spot");
