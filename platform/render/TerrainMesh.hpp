#pragma once
// The drawn ground: a height field over the rectangle from the object's origin to (size.x, 0,
// size.y) in its own space, made into meshes on its first frame of life (awake). The grid is
// cut into patches x patches square pieces, each a child object "Patch" with its own mesh
// and renderer, so that a camera draws only the pieces it sees. Normals come from the whole
// grid, so the pieces meet without a seam in the light; texture coordinates run 0..1 over
// the whole rectangle (u along x, v along z), as over a plane.
//
// Heights as a TerrainCollider takes them (samplesX * samplesZ values, row by row, x fastest,
// spread evenly from edge to edge), and the triangles split each cell along the same
// diagonal, so that what is drawn is the surface that is walked on. Without valid heights
// the ground is drawn flat.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/render/Material.hpp"

namespace sv {

template <class T>
class Describe;
class GameObject;

class TerrainMesh final : public Component {
  SV_COMPONENT(TerrainMesh, Component)

 public:
  // Extent along local x (size.x) and z (size.y), metres; each at least 0.01.
  Vec2 size() const { return size_; }
  // Rebuilds the meshes once awake.
  void setSize(Vec2 s);
  int samplesX() const { return samplesX_; }
  int samplesZ() const { return samplesZ_; }
  const std::vector<float>& heights() const { return heights_; }
  // 1..64 pieces per side (clamped).
  int patches() const;
  // samplesX, samplesZ >= 2 and heights.size() == samplesX * samplesZ, all finite; false
  // otherwise (and nothing changes). Rebuilds the meshes once awake.
  bool setHeights(int samplesX, int samplesZ, std::vector<float> heights);
  // The height at local (x, z) by the collider's interpolation; 0 outside the rectangle or
  // without valid heights.
  float heightAt(float x, float z) const;
  // Many heights in a row (the clumps of a piece of grass): the grid is checked once, when
  // the reader is made, instead of at every call; each answer is heightAt's. The reader must
  // not outlive a change of the heights.
  class HeightReader {
   public:
    float at(float x, float z) const;

   private:
    friend class TerrainMesh;
    HeightReader(const TerrainMesh& t, bool ok) : terrain_(t), ok_(ok) {}
    const TerrainMesh& terrain_;
    bool ok_;
  };
  HeightReader heightReader() const { return HeightReader(*this, valid()); }
  // The surface's unit normal at local (x, z), from the grid's slopes; up where flat.
  Vec3 normalAt(float x, float z) const;
  // The pieces made on awake, row by row (x fastest); empty before.
  const std::vector<Ref<GameObject>>& patchObjects() const { return patchObjects_; }

  void awake() override;
  static void describe(Describe<TerrainMesh>& d);

 private:
  bool valid() const;
  float sample(int i, int j) const;
  Vec3 gridNormal(int i, int j) const;
  void build();

  Vec2 size_{1000.f, 1000.f};
  int samplesX_ = 0;
  int samplesZ_ = 0;
  std::vector<float> heights_;
  int patches_ = 8;
  MaterialRef material_;
  std::vector<Ref<GameObject>> patchObjects_;
};

}  // namespace sv
