#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material.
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

  void awake() override;

 private:
  MeshFilter* filter() const;
  mutable Ref<MeshFilter> filter_;  // looked up once, again only while it is missing
};

}  // namespace sv
