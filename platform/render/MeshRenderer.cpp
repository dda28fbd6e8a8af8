/*
 * Resolves which mesh a renderer draws and which material each submesh gets. The mesh comes from
 * the filter on the same object and is remembered until a filter is written or an object freed.
 * Material lookups use the list for a filled slot above 0 and the renderer's own material
 * otherwise. A list is not edited once shared: a change installs a copy, so other renderers keep
 * the one they hold.
 */
#include "platform/render/MeshRenderer.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(MeshRenderer)

void MaterialList::set(std::size_t i, MaterialRef m) {
  // A new list starts with one holder, which is this object, so it is installed below without a
  // retain.
  auto* copy = new Shared;
  if (list_) copy->materials = list_->materials;
  // Setting slot 3 of a list of one grows it to four; slots 1 and 2 stay empty.
  if (copy->materials.size() <= i) copy->materials.resize(i + 1);
  copy->materials[i] = std::move(m);
  release(list_);
  list_ = copy;
}

void FieldTraits<MaterialList>::read(const MaterialList& l, Json& out) {
  out = Json::array();
  for (std::size_t i = 0; i < l.size(); ++i) {
    Json j;
    FieldTraits<MaterialRef>::read(l[i], j);
    out.push_back(std::move(j));
  }
}

bool FieldTraits<MaterialList>::write(MaterialList& l, const Json& in, FieldContext& ctx, std::string& why) {
  using Shared = MaterialList::Shared;
  // Parsed and checked the first time, the same list handed out after; the loader's slot
  // holds the list as one more holder.
  std::shared_ptr<const void>* parsed = ctx.parsedOnce(in);
  if (parsed && *parsed) {
    const auto* s = static_cast<const Shared*>(parsed->get());
    MaterialList::retain(s);
    MaterialList::release(l.list_);
    l.list_ = s;
    return true;
  }
  // Parsed into a local list first, so a failure leaves l holding what it had.
  std::vector<MaterialRef> list;
  if (!FieldTraits<std::vector<MaterialRef>>::write(list, in, ctx, why)) return false;
  if (list.size() > Mesh::kMaxSubmeshes) {
    why = "at most 64 materials, one per submesh";
    return false;
  }
  auto* made = new Shared;
  made->materials = std::move(list);
  if (parsed) {
    // The one holder the list was made with is l; this second one is the loader's slot, given back
    // by the deleter.
    MaterialList::retain(made);
    *parsed =
        std::shared_ptr<const void>(made, [](const void* p) { MaterialList::release(static_cast<const Shared*>(p)); });
  }
  MaterialList::release(l.list_);
  l.list_ = made;
  return true;
}

void MeshRenderer::describe(Describe<MeshRenderer>& d) { d.field("materials", &MeshRenderer::materials_); }

void MeshRenderer::awake() {
  if (!materials_.empty() && !sharedMaterial()) Renderer::setSharedMaterial(materials_[0]);
  Renderer::awake();
}

const Mesh* MeshRenderer::mesh() const {
  // With 10 writes and 4 frees the sum is 14, and the lookup is skipped until either count moves.
  // A missing filter is remembered too, as nullptr.
  if (const std::uint64_t epoch = detail::meshFilterWrites + detail::objectFrees; meshEpoch_ != epoch) {
    const MeshFilter* f = getComponent<MeshFilter>();
    mesh_ = f ? f->mesh.get() : nullptr;
    meshEpoch_ = epoch;
  }
  return mesh_;
}

bool MeshRenderer::localBounds(Bounds& out) const {
  // The mesh itself is read every time: its contents (and so its bounds) may change, and
  // a mesh drawn by a whole herd is in the cache anyway.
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
    Renderer::setSharedMaterial(std::move(m));
    return;
  }
  if (submesh >= Mesh::kMaxSubmeshes) return;
  // set() fills only the slot it is given, so without this a first write to submesh 2 would leave
  // slot 0 of the new list empty.
  if (materials_.empty()) materials_.set(0, sharedMaterial());
  materials_.set(submesh, std::move(m));
  // An instance made from the old material is dropped. Submesh 1 lives in rest[0]; submesh 0 has
  // already returned, so the subtraction cannot wrap.
  if (Instances* all = instances(); all && submesh - 1 < all->rest.size()) all->rest[submesh - 1] = {};
}

Material& MeshRenderer::material(std::uint32_t submesh) {
  if (submesh == 0 || submesh >= materials_.size() || !materials_[submesh]) return material();
  std::vector<Instance>& rest = makeInstances().rest;
  // Submesh 3 uses rest[2], so a size of 3 is enough.
  if (rest.size() < submesh) rest.resize(submesh);
  Instance& in = rest[submesh - 1];
  // As for slot 0: an instance of a material the slot no longer holds is made again.
  if (!in.madeFrom(materials_[submesh])) {
    in.instance = materials_[submesh]->instantiate();
    in.of = materials_[submesh];
  }
  return *in.instance;
}

const Material* MeshRenderer::drawnMaterial(std::uint32_t submesh) const {
  if (submesh == 0 || submesh >= materials_.size() || !materials_[submesh]) return drawnMaterial();
  // Unlike material(), this makes no instance: one is used only if it exists and came from the
  // slot's present material, else the shared material is drawn.
  if (const Instances* all = instances(); all && submesh - 1 < all->rest.size()) {
    const Instance& in = all->rest[submesh - 1];
    if (in.madeFrom(materials_[submesh])) return in.instance.get();
  }
  return materials_[submesh].get();
}

}  // namespace sv
