#pragma once
// Draws the mesh of the MeshFilter on the same object with the renderer's material. A mesh of
// parts draws each submesh with its own material: submesh 0 with the renderer's material
// (sharedMaterial() / material(), as for any renderer), submesh i with "materials"[i]; a
// submesh with no material of its own is drawn with the renderer's. In scene files
// "materials" is a list of names beside "material": given alone, its first entry is also the
// renderer's material; given with "material", "material" is what submesh 0 draws.
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

// The "materials" of a mesh renderer: one list, shared by every renderer built from one place
// of a file (each animal of a kind), copied only when code changes one renderer's. The list
// counts its holders itself, so that each renderer carries one pointer, not two.
class MaterialList {
 public:
  MaterialList() = default;
  MaterialList(const MaterialList& o) : list_(o.list_) { retain(list_); }
  MaterialList& operator=(const MaterialList& o) {
    retain(o.list_);
    release(list_);
    list_ = o.list_;
    return *this;
  }
  ~MaterialList() { release(list_); }

  std::size_t size() const { return list_ ? list_->materials.size() : 0; }
  bool empty() const { return size() == 0; }
  const MaterialRef& operator[](std::size_t i) const { return list_->materials[i]; }
  void set(std::size_t i, MaterialRef m);

 private:
  friend struct FieldTraits<MaterialList>;
  struct Shared {
    mutable std::atomic<std::uint32_t> holders{1};
    std::vector<MaterialRef> materials;
  };
  static void retain(const Shared* s) {
    if (s) s->holders.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(const Shared* s) {
    if (s && s->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
  }
  const Shared* list_ = nullptr;
};

template <>
struct FieldTraits<MaterialList> {
  static constexpr const char* kind = "array";
  static void read(const MaterialList& l, Json& out);
  static bool write(MaterialList& l, const Json& in, FieldContext& ctx, std::string& why);
};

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
  // The filter's mesh as of the count beside it (see detail::meshFilterWrites): the
  // visibility pass asks every renderer for its box each frame, and a draw list for its
  // mesh, and each would otherwise look for the filter among the object's components to
  // find a mesh that never changes.
  mutable const Mesh* mesh_ = nullptr;
  // The filter writes and object frees so far, added: neither count ever goes back, so the
  // sum stands only while both do. While it stands, the filter found is still the object's
  // first one (components are only ever added after it) and still holds that mesh.
  mutable std::uint64_t meshEpoch_ = ~std::uint64_t{0};
  MaterialList materials_;  // "materials"; slot 0 is the renderer's material
};

}  // namespace sv
