#pragma once
// The ground: a height field over the rectangle from the object's position to position +
// (size.x, 0, size.z), e.g. a level's 0..1000 x 0..1000. Without heights it is flat at the
// object's height. Always static (a rigid body on the terrain's object is ignored for it).
//
// Heights: `heights` holds samplesX * samplesZ values (row by row, x fastest) in metres
// above the object's position, samples spread evenly from one edge to the other; or code
// sets them from a function. A heights array of the wrong length is reported and the
// ground stays flat.
#include <functional>
#include <vector>

#include "platform/physics/Collider.hpp"

namespace sv {

class TerrainCollider final : public Collider {
  SV_COMPONENT(TerrainCollider, Collider)

 public:
  TerrainCollider() = default;
  ~TerrainCollider() override;

  // Extent along world x (size.x) and z (size.y), metres; each at least 0.01.
  Vec2 size() const { return size_; }
  void setSize(Vec2 s);
  int samplesX() const { return samplesX_; }
  int samplesZ() const { return samplesZ_; }
  const std::vector<float>& heights() const { return heights_; }
  // samplesX, samplesZ >= 2 and heights.size() == samplesX * samplesZ; false otherwise (and
  // nothing changes).
  bool setHeights(int samplesX, int samplesZ, std::vector<float> heights);
  // Samples `height(x, z)` (world x and z) on a samplesX by samplesZ grid.
  bool setHeights(int samplesX, int samplesZ, const std::function<float(float x, float z)>& height);
  // The ground height at world (x, z) by the same interpolation the collider uses (two
  // triangles per cell); the object's height outside the rectangle. It answers for the
  // surface the simulation walks on: the grid the shape was last built from, or the grid as
  // set when no shape has been built since the last setHeights / setSize. Cheap enough to
  // ask for every animal every frame.
  float heightAt(float x, float z) const;

  static void describe(Describe<TerrainCollider>& d);

 protected:
  std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const override;
  Vec3 shapeOffset(Vec3 scale) const override;
  bool alwaysStatic() const override { return true; }

 private:
  bool heightsValid() const;
  void heightRange(float& lo, float& hi) const;

  Vec2 size_{1000.f, 1000.f};
  int samplesX_ = 0;
  int samplesZ_ = 0;
  std::vector<float> heights_;
  // Bullet's height field reads the samples in place: the collider keeps the copy its shape
  // was built from, so an edit of `heights` before the next step cannot pull it away. Its
  // extent and sample counts are kept with it (0 samples: the shape is the flat slab), and
  // `shapeCurrent_` says whether they stand for the ground as set: heightAt then reads
  // them without checking every sample again.
  mutable std::vector<float> shapeHeights_;
  mutable int shapeSamplesX_ = 0, shapeSamplesZ_ = 0;
  mutable Vec2 shapeSize_{1.f, 1.f};
  mutable bool shapeCurrent_ = false;
};

}  // namespace sv
