#pragma once
// A sphere collider of `radius` (times the largest axis of the object's scale) at `center`.
#include "platform/physics/Collider.hpp"

namespace sv {

class SphereCollider final : public Collider {
  SV_COMPONENT(SphereCollider, Collider)

 public:
  SphereCollider() = default;
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);

  static void describe(Describe<SphereCollider>& d);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeOffset(Vec3 scale) const override { return center_ * scale; }

 private:
  Vec3 center_{0.f};
  float radius_ = 0.5f;
};

}  // namespace sv
