#pragma once
// A capsule collider: a cylinder with half-sphere ends along `direction`, `height` from end
// to end (caps included; never less than twice the radius), at `center`.
#include "platform/core/EnumNames.hpp"
#include "platform/physics/Collider.hpp"

namespace sv {

enum class CapsuleDirection : unsigned char { X, Y, Z };

class CapsuleCollider final : public Collider {
  SV_COMPONENT(CapsuleCollider, Collider)

 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  CapsuleDirection direction() const { return direction_; }
  void setDirection(CapsuleDirection d);

  static void describe(Describe<CapsuleCollider>& d);

 protected:
  ShapeForm shapeForm(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace sv

SV_ENUM_NAMES(sv::CapsuleDirection, "X", "Y", "Z");
