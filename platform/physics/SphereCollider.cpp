/*
 * Turns the stored radius and the object's scale into a sphere for the physics code, and reports
 * each real change of radius so that the shape can follow.
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::describe(Describe<SphereCollider>& d) {
  d.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float r) {
  // NaN and infinity leave the old radius standing, and an equal value does not report a change.
  if (!std::isfinite(r) || r == radius_) return;
  radius_ = r;
  shapeChanged();
}

Collider::ShapeForm SphereCollider::shapeForm(Vec3 scale) const {
  Vec3 a = glm::abs(scale);
  float r = std::fabs(radius_) * std::max({a.x, a.y, a.z});
  // Radius 0.5 under scale (1, -3, 2) gives 1.5; a zero radius or scale still gives 1e-3, not an
  // empty sphere.
  return {ShapeForm::Kind::Sphere, Vec3(std::max(r, 1e-3f), 0.f, 0.f)};
}

}  // namespace sv
