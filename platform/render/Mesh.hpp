#pragma once
// Meshes: one of the engine's primitives, or a mesh made by code from vertices, normals,
// texture coordinates, vertex colours and triangles. The primitives carry no vertices here;
// a backend builds them to these unit sizes:
//   Cube      spans [-0.5, 0.5] on every axis
//   Sphere    radius 0.5
//   Capsule   2 tall along y, radius 0.5
//   Cylinder  2 tall along y, radius 0.5
//   Plane     10 x 10 in x/z, facing +y
//   Quad      1 x 1 in x/y, facing -z (toward a camera that looks along +z)
// A scene file names a mesh: a primitive by name (any case), else one registered by code,
// else meshes/<name>.json from the content source:
//   { "vertices": [[x, y, z], ...], "triangles": [i, j, k, ...],
//     "normals": [[x, y, z], ...], "uv": [[u, v], ...], "colors": [[r, g, b, a], ...] }
// (normals computed from the triangles when absent).
//
// A mesh of parts: other meshes placed in this one's space, each drawn with the renderer's
// material of its submesh (MeshRenderer's "materials": submesh i with material i). A model
// of many static pieces is then one object, one renderer and a few draws instead of a scene
// object per piece. In a mesh file, or written out in place of a mesh's name in a scene or
// template (where every object built from that place shares the one mesh):
//   { "name": "zebra-leg", "parts": [
//       { "name": "Shank", "mesh": "Cylinder", "position": [0, -0.4, 0], "rotation": [0, 0, 0],
//         "scale": [0.1, 0.4, 0.1], "submesh": 0 },
//       { "name": "Antler", "position": [0.1, 0.3, 0], "rotation": [-15, 0, -28],
//         "parts": [ ...placed in the group's space... ] } ] }
// "mesh" names a primitive or a mesh of vertices (not another mesh of parts); "position",
// "rotation" (Euler angles in degrees) and "scale" place it (scale first) and default to
// none; "submesh" is 0..63 (default 0); a part with "parts" is a group that places its own
// parts and has no mesh or submesh of its own (groups nest at most 16 deep, at most 4096
// parts in all). "name" is optional, for finding a part again (findPart).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Fields.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Bounds.hpp"

namespace sv {

class Content;

enum class PrimitiveType : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Count };

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; any case.
std::optional<PrimitiveType> primitiveFromName(std::string_view name);
std::string_view primitiveName(PrimitiveType p);

class Mesh;
using MeshRef = std::shared_ptr<Mesh>;

// One piece of a mesh of parts.
struct MeshPart {
  MeshRef mesh;           // a primitive or a mesh of vertices
  glm::mat4 matrix{1.f};  // from the part's space into the mesh's
  std::uint32_t submesh = 0;
  std::string name;  // may be empty
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");

  const std::string& name() const { return name_; }
  // The primitive this mesh stands for; empty for a generated mesh.
  std::optional<PrimitiveType> primitive() const { return primitive_; }
  // Never changes and is never reused in a process: the key a backend caches this mesh under.
  std::uint64_t id() const { return id_; }
  // Changes whenever the contents change, so a backend knows to upload again.
  std::uint64_t version() const { return version_; }

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  // Triangles, three indices each; counter-clockwise seen from the front.
  const std::vector<std::uint32_t>& indices() const { return indices_; }

  // Replacing the vertices recomputes the bounds; normals, uv and colours of a different
  // count than the vertices are ignored by a backend. Triangles that name a vertex past the
  // end, and a trailing partial triangle, are dropped.
  void setVertices(std::vector<Vec3> v);
  void setNormals(std::vector<Vec3> n);
  void setUv(std::vector<Vec2> uv);
  void setColors(std::vector<Color> c);
  void setIndices(std::vector<std::uint32_t> i);
  // Smooth normals from the triangles (area weighted).
  void recalculateNormals();

  // Makes this a mesh of parts (a backend then draws the parts, not the vertices) and sets
  // the bounds around them. Parts without a mesh, or whose mesh is itself made of parts or
  // draws nothing, are dropped, as are submesh numbers of kMaxSubmeshes and more.
  static constexpr std::uint32_t kMaxSubmeshes = 64;
  void setParts(std::vector<MeshPart> parts);
  const std::vector<MeshPart>& parts() const { return parts_; }
  bool hasParts() const { return !parts_.empty(); }
  // Submeshes a renderer draws: one past the highest part's submesh; 1 for other meshes.
  std::uint32_t submeshCount() const { return submeshes_; }
  // The first part of this name, else nullptr.
  const MeshPart* findPart(std::string_view name) const;

  // Local bounds: of the vertices or the parts, or the primitive's unit size.
  const Bounds& bounds() const { return bounds_; }
  bool empty() const { return !primitive_ && parts_.empty() && (vertices_.empty() || indices_.empty()); }

  // The shared mesh of a primitive (one per process).
  static MeshRef primitiveMesh(PrimitiveType p);

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "mesh";
  static constexpr const char* kFolder = "meshes";
  static constexpr const char* kExtension = ".json";
  // The primitive of this name (any case), else nullptr.
  static MeshRef builtIn(std::string_view name);
  static MeshRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why);
  // A mesh from its JSON (the file format above); `content` finds the meshes parts name
  // (primitives only without one). nullptr with the reason.
  static MeshRef fromJson(const Json& j, Content* content, std::string name, std::string& why);

 private:
  void touch() { ++version_; }
  void dropBadIndices();

  std::string name_;
  std::optional<PrimitiveType> primitive_;
  std::uint64_t id_ = 0;
  std::uint64_t version_ = 1;
  std::vector<Vec3> vertices_, normals_;
  std::vector<Vec2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> indices_;
  std::vector<MeshPart> parts_;
  std::uint32_t submeshes_ = 1;
  Bounds bounds_;
};

// In scene files a mesh field holds a mesh's name, or a mesh written out in place (see
// above), parsed once per place in a file so that every instance of a template shares it.
template <>
struct FieldTraits<MeshRef> {
  static constexpr const char* kind = "mesh";
  static void read(const MeshRef& m, Json& out) { out = m ? Json(m->name()) : Json(nullptr); }
  static bool write(MeshRef& m, const Json& in, FieldContext& ctx, std::string& why);
};

}  // namespace sv
