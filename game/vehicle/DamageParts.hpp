#pragma once
// The car's deformable meshes, handed by message to a mesh-deformation component on the
// same object: "SetDeformMeshesLength" (int count), then "SetDeformMeshes" once per mesh in
// list order, then "SetDeformation"; or "ResetDeformMeshes" then "SetDeformation" to undo.
// A message carries an object, not a component, so each mesh goes as the object of its
// mesh filter (an empty reference for an entry that no longer exists, so that the count
// announced still holds).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/render/MeshFilter.hpp"

namespace sv {
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class DamageParts : public Behaviour {
  SV_COMPONENT(DamageParts, Behaviour)

 public:
  std::vector<Ref<MeshFilter>> deformMeshesList;  // designer field; AddDamagePart appends

  void AddDamagePart(MeshFilter* part) { deformMeshesList.emplace_back(part); }
  void SetDamageParts();
  void SetNoDamageParts();

  static void describe(Describe<DamageParts>& d);
};

}  // namespace sv::game
