#include "platform/physics/BoxCollider.hpp"

#include <algorithm>
#include <cmath>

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

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vec3 scale) const {
  Vec3 half = glm::abs(size_ * scale) * 0.5f;
  half = glm::max(half, Vec3(1e-3f));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps its margin inside the box; a box thinner than twice the margin needs a
  // smaller one to keep its size.
  float smallest = std::min({half.x, half.y, half.z});
  if (smallest < 2.f * box->getMargin()) box->setMargin(smallest * 0.5f);
  return box;
}

}  // namespace sv
