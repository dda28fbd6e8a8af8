#include "platform/render/MeshRenderer.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::describe(Describe<MeshRenderer>& d) { d.field("materials", &MeshRenderer::materials_); }

void MeshRenderer::awake() {
  filter_ = getComponent<MeshFilter>();
  if (!materials_.empty()) {
    if (!sharedMaterial())
      Renderer::setSharedMaterial(materials_[0]);
    else
      materials_[0] = sharedMaterial();
  }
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

std::uint32_t MeshRenderer::materialCount() const {
  return materials_.empty() ? 1u : static_cast<std::uint32_t>(materials_.size());
}

const MaterialRef& MeshRenderer::sharedMaterial(std::uint32_t submesh) const {
  if (submesh == 0 || submesh >= materials_.size() || !materials_[submesh]) return sharedMaterial();
  return materials_[submesh];
}

void MeshRenderer::setSharedMaterial(std::uint32_t submesh, MaterialRef m) {
  if (submesh == 0) {
    if (!materials_.empty()) materials_[0] = m;
    Renderer::setSharedMaterial(std::move(m));
    return;
  }
  if (submesh >= Mesh::kMaxSubmeshes) return;
  if (materials_.size() <= submesh) {
    const MaterialRef first = sharedMaterial();
    materials_.resize(submesh + 1);
    materials_[0] = first;
  }
  materials_[submesh] = std::move(m);
  if (submesh - 1 < instances_.size()) instances_[submesh - 1] = {};
}

Material& MeshRenderer::material(std::uint32_t submesh) {
  if (submesh == 0 || submesh >= materials_.size() || !materials_[submesh]) return material();
  if (instances_.size() < submesh) instances_.resize(submesh);
  Instance& in = instances_[submesh - 1];
  // As for slot 0: an instance of a material the slot no longer holds is made again.
  if (!in.instance || in.of != materials_[submesh]) {
    in.instance = materials_[submesh]->instantiate();
    in.of = materials_[submesh];
  }
  return *in.instance;
}

const Material* MeshRenderer::drawnMaterial(std::uint32_t submesh) const {
  if (submesh == 0 || submesh >= materials_.size() || !materials_[submesh]) return drawnMaterial();
  if (submesh - 1 < instances_.size()) {
    const Instance& in = instances_[submesh - 1];
    if (in.instance && in.of == materials_[submesh]) return in.instance.get();
  }
  return materials_[submesh].get();
}

}  // namespace sv
