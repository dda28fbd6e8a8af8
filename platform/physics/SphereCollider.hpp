#pragma once
// A sphere collider of `radius` (times the largest axis of the object's scale) at `center`.
#include "platform/physics/Collider.hpp"

namespace sv {

class SphereCollider final : public Collider {
  SV_COMPONENT(SphereCollider, Collider)

 public:
  float radius() const { return radius_; }
  void setRadius(float r);

  static void describe(Describe<SphereCollider>& d);

 protected:
  ShapeForm shapeForm(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace sv
