#include "platform/render/MeshRenderer.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::awake() {
  filter_ = getComponent<MeshFilter>();
  Renderer::awake();
}

MeshFilter* MeshRenderer::filter() const {
  MeshFilter* f = filter_.get();
  if (!f) {
    f = getComponent<MeshFilter>();
    filter_ = f;
  }
  return f;
}

const Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = filter();
  return f ? f->mesh.get() : nullptr;
}

bool MeshRenderer::localBounds(Bounds& out) const {
  const Mesh* m = mesh();
  if (!m || m->empty()) return false;
  out = m->bounds();
  return true;
}

}  // namespace sv
