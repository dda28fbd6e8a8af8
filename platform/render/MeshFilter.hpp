#pragma once
// The mesh of a scene object, drawn by the MeshRenderer beside it. In scene files "mesh" is
// a primitive's name ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"), a mesh
// registered by code or in meshes/, or a mesh of parts written out in place (Mesh.hpp).
#include <cstddef>
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/render/Mesh.hpp"

namespace sv {

template <class T>
class Describe;

namespace detail {
// Advances whenever any filter is given a mesh: a renderer that found its filter's mesh
// while it had one value (and no object was destroyed since) still draws that mesh, and
// need not reach the filter to know it.
extern std::uint64_t meshFilterWrites;
}  // namespace detail

// A filter's mesh: read as the MeshRef it holds; every assignment counts as a write.
class MeshSlot {
 public:
  MeshSlot() = default;
  MeshSlot(const MeshSlot&) = default;
  MeshSlot& operator=(const MeshSlot& o) { return *this = o.ref_; }
  MeshSlot& operator=(MeshRef m) {
    ref_ = std::move(m);
    ++detail::meshFilterWrites;
    return *this;
  }
  MeshSlot& operator=(std::nullptr_t) { return *this = MeshRef(); }

  operator const MeshRef&() const { return ref_; }
  const MeshRef& ref() const { return ref_; }
  Mesh* get() const { return ref_.get(); }
  Mesh* operator->() const { return ref_.get(); }
  Mesh& operator*() const { return *ref_; }
  explicit operator bool() const { return ref_ != nullptr; }
  friend bool operator==(const MeshSlot& a, const MeshRef& b) { return a.ref_ == b; }

 private:
  MeshRef ref_;
};

template <>
struct FieldTraits<MeshSlot> {
  static constexpr const char* kind = FieldTraits<MeshRef>::kind;
  static void read(const MeshSlot& m, Json& out) { FieldTraits<MeshRef>::read(m.ref(), out); }
  static bool write(MeshSlot& m, const Json& in, FieldContext& ctx, std::string& why) {
    MeshRef r = m.ref();
    const bool ok = FieldTraits<MeshRef>::write(r, in, ctx, why);
    m = std::move(r);
    return ok;
  }
};

class MeshFilter final : public Component {
  SV_COMPONENT(MeshFilter, Component)

 public:
  MeshSlot mesh;

  static void describe(Describe<MeshFilter>& d);
};

}  // namespace sv
