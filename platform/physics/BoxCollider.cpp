/*
 * Turns a box's size and scale into the half extents that Collider builds from, and has the shape
 * rebuilt when the size changes.
 */
#include "platform/physics/BoxCollider.hpp"

#include "platform/core/Register.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::describe(Describe<BoxCollider>& d) {
  d.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(Vec3 s) {
  if (!isFinite(s) || s == size_) return;
  size_ = s;
  shapeChanged();
}

Collider::ShapeForm BoxCollider::shapeForm(Vec3 scale) const {
  Vec3 half = glm::abs(size_ * scale) * 0.5f;
  // The minimum gives a flat box, such as size (1, 0, 1), some thickness.
  return {ShapeForm::Kind::Box, glm::max(half, Vec3(1e-3f))};
}

}  // namespace sv
