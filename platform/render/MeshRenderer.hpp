#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material. A mesh of
// parts draws each submesh with its own material: submesh 0 with the renderer's material
// (sharedMaterial() / material(), as for any renderer), submesh i with "materials"[i]; a
// submesh with no material of its own is drawn with the renderer's. In scene files
// "materials" is a list of names beside "material": given alone, its first entry is also the
// renderer's material; given with "material", "material" is what submesh 0 draws.
#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

class MeshRenderer final : public Renderer {
  SV_COMPONENT(MeshRenderer, Renderer)

 public:
  // The mesh drawn: the MeshFilter's on the same object; nullptr when there is none.
  const Mesh* mesh() const;
  bool localBounds(Bounds& out) const override;

  // Per submesh; slot 0 is the renderer's own material. A slot past the list falls back
  // to slot 0, so that a plain renderer answers for any submesh.
  using Renderer::drawnMaterial;
  using Renderer::material;
  using Renderer::setSharedMaterial;
  using Renderer::sharedMaterial;
  std::uint32_t materialCount() const;
  const MaterialRef& sharedMaterial(std::uint32_t submesh) const;
  void setSharedMaterial(std::uint32_t submesh, MaterialRef m);
  // This renderer's own instance of the submesh's material (slot 0: material()).
  Material& material(std::uint32_t submesh);
  const Material* drawnMaterial(std::uint32_t submesh) const;

  void awake() override;

  static void describe(Describe<MeshRenderer>& d);

 private:
  MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;  // looked up once, again only while it is missing
  std::vector<MaterialRef> materials_;  // "materials"; [0] mirrors the renderer's material
  struct Instance {
    MaterialRef instance, of;
  };
  std::vector<Instance> instances_;  // per slot from 1, made on the first material(i)
};

}  // namespace sv
