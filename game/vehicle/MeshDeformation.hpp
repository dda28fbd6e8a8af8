#pragma once
// Dents the car's body meshes on hard impacts. It receives the meshes from DamageParts on
// the same object ("SetDeformMeshesLength", "SetDeformMeshes" once per mesh, then
// "SetDeformation"), and "ResetDeformMeshes" then "SetDeformation" puts every mesh back as
// it was. An impact is a change of the car's velocity within one fixed step of at least
// `minImpactSpeed`: the side that met the obstacle (the way the car was going) is pushed in,
// deeper for harder blows. Each mesh gets its own copy when it is first dented; cubes are
// copied as a finer grid so that a dent has vertices to move.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Mesh.hpp"

namespace sv {
class MeshFilter;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class MeshDeformation : public Behaviour {
  SV_COMPONENT(MeshDeformation, Behaviour)

 public:
  // Designer fields.
  float minImpactSpeed = 6.f;  // metres per second lost (or gained) within one fixed step
  float dentPerSpeed = 0.03f;  // depth, in the mesh's own units, per metre per second
  float maxDent = 0.2f;        // deepest dent of one impact, mesh units
  float radius = 0.45f;        // how far behind the struck face a dent reaches, mesh units
  int gridCells = 6;           // cells per face edge of a copied cube

  void SetDeformMeshesLength(int count);
  void SetDeformMeshes(GameObject* mesh);
  void SetDeformation();
  void ResetDeformMeshes();

  // Dents every handed-over mesh on the side that faces `worldDirection`, for a blow of
  // `speedChange` metres per second (at least minImpactSpeed to count).
  void Impact(Vec3 worldDirection, float speedChange);

  int impacts() const { return impacts_; }
  std::size_t meshCount() const { return parts_.size(); }

  void fixedUpdate() override;

  static void describe(Describe<MeshDeformation>& d);

 private:
  struct Part {
    Ref<MeshFilter> filter;
    MeshRef original;
    MeshRef dented;  // empty until the first dent
  };
  void restore(Part& part);
  MeshRef dentable(const Mesh& original) const;

  std::vector<Ref<GameObject>> handed_;  // the list being handed over
  std::vector<Part> parts_;              // the meshes in effect since the last SetDeformation
  Vec3 lastVelocity_{0.f};
  bool haveVelocity_ = false;
  int impacts_ = 0;
};

}  // namespace sv::game
