#pragma once
// The mesh of a scene object, drawn by the MeshRenderer beside it. In scene files "mesh" is
// a primitive's name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"), a mesh
// registered by code or in meshes/, or a mesh of parts written out in place (Mesh.hpp).
#include "platform/core/Component.hpp"
#include "platform/render/Mesh.hpp"

namespace sv {

template <class T>
class Describe;

class MeshFilter final : public Component {
  SV_COMPONENT(MeshFilter, Component)

 public:
  MeshRef mesh;

  static void describe(Describe<MeshFilter>& d);
};

}  // namespace sv
