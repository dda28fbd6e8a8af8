#pragma once
// Clumps of grass standing on the TerrainMesh of the same object: a few pointed blades each,
// leaning out from their foot. The rectangle is cut into patches x patches square pieces and
// only the pieces within `radius` of the main camera stand, each one mesh on a child object
// "Tufts" (one draw a piece); a piece the camera leaves is given to the next one it nears, so
// a field of any size costs what the few pieces near the eye cost. Where the clumps of a
// piece stand is decided by the component's own seeded hash of the piece, never the world's
// random numbers: a piece looks the same each time it is made, on every run.
//
// `density` (densityX * densityZ values 0..1 over the rectangle, row by row, x fastest, read
// between samples) thins the field: bare earth, tracks and water hold none. Without a valid
// density grid the field is even.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Material.hpp"

namespace sv {

template <class T>
class Describe;
class GameObject;
class TerrainMesh;

class GrassTufts final : public Behaviour {
  SV_COMPONENT(GrassTufts, Behaviour)

 public:
  // Clumps tried per piece (0..100,000); density keeps a share.
  int perPatch() const { return perPatch_; }
  // 1..256 pieces per side.
  int patches() const;
  // Pieces whose nearest point lies within this of the camera (metres, over the ground) stand.
  float radius() const { return radius_; }
  // Clumps standing now, over all pieces.
  int made() const { return made_; }
  // Density at local (x, z): 0..1; 1 without a valid grid, 0 outside the rectangle.
  float densityAt(float x, float z) const;
  // Brings the standing pieces to those near local point (x, z); what lateUpdate does for the
  // main camera, at most once per piece the camera crosses into.
  void standAround(float x, float z);
  // The pieces' objects, standing or waiting to be given a piece.
  const std::vector<Ref<GameObject>>& patchObjects() const { return pool_; }

  void lateUpdate() override;
  static void describe(Describe<GrassTufts>& d);

 private:
  struct Slot {
    int patch = -1;  // the piece it holds, -1 when free
  };
  void buildPatch(const TerrainMesh& terrain, int patch, GameObject& into);
  // densityAt over a rectangle of the given size (the terrain's, read once by the caller).
  float densityIn(Vec2 size, float x, float z) const;

  int perPatch_ = 1200;
  int patches_ = 16;
  float radius_ = 90.f;
  float height_ = 0.5f;
  float width_ = 0.12f;
  int blades_ = 4;
  int seed_ = 1;
  int densityX_ = 0;
  int densityZ_ = 0;
  std::vector<float> density_;
  MaterialRef material_;
  int layer_ = 0;  // of the pieces' renderers: a map's camera may leave grass out
  int made_ = 0;

  std::vector<Ref<GameObject>> pool_;
  std::vector<Slot> slots_;
  std::vector<int> madeIn_;  // clumps per slot
  std::vector<int> wanted_;
};

}  // namespace sv
