#pragma once
// A box collider: `size` along the object's axes (times its scale), centred on `center`.
#include "platform/physics/Collider.hpp"

namespace sv {

class BoxCollider final : public Collider {
  SV_COMPONENT(BoxCollider, Collider)

 public:
  // Full edge lengths in the object's units; negative values count as their magnitude.
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

  static void describe(Describe<BoxCollider>& d);

 protected:
  ShapeForm shapeForm(Vec3 scale) const override;

 private:
  Vec3 size_{1.f};
};

}  // namespace sv
