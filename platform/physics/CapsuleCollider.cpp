/*
 * Reduces radius, height, direction and scale to the two lengths a Bullet capsule takes. Setters
 * that really change a value report it through shapeChanged, so setting the same value again costs
 * no rebuild.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
  d.field("center", &CapsuleCollider::center_)
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setRadius(float r) {
  if (!std::isfinite(r) || r == radius_) return;
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  if (!std::isfinite(h) || h == height_) return;
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleDirection d) {
  if (d == direction_) return;
  direction_ = d;
  shapeChanged();
}

Collider::ShapeForm CapsuleCollider::shapeForm(Vec3 scale) const {
  Vec3 a = glm::abs(scale);
  float along, across;
  ShapeForm::Kind kind;
  switch (direction_) {
    case CapsuleDirection::X: along = a.x, across = std::max(a.y, a.z), kind = ShapeForm::Kind::CapsuleX; break;
    case CapsuleDirection::Z: along = a.z, across = std::max(a.x, a.y), kind = ShapeForm::Kind::CapsuleZ; break;
    default: along = a.y, across = std::max(a.x, a.z), kind = ShapeForm::Kind::CapsuleY; break;
  }
  // The caps stay round, so the larger of the two cross scales sets the radius. With radius 0.5,
  // height 2, direction Y and scale (1, 2, 3), r is 1.5 and the straight part is 4 - 3 = 1. A
  // height below 2r leaves no straight part, which makes a sphere.
  float r = std::max(std::fabs(radius_) * across, 1e-3f);
  // Bullet's height is the straight part between the two caps.
  float straight = std::max(std::fabs(height_) * along - 2.f * r, 0.f);
  return {kind, Vec3(r, straight, 0.f)};
}

}  // namespace sv
