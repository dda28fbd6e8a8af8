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
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

  // Local bounds: of the vertices, or the primitive's unit size.
  const Bounds& bounds() const { return bounds_; }
  bool empty() const { return !primitive_ && (vertices_.empty() || indices_.empty()); }

  // The shared mesh of a primitive (one per process).
  static MeshRef primitiveMesh(PrimitiveType p);

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "mesh";
  static constexpr const char* kFolder = "meshes";
  static constexpr const char* kExtension = ".json";
  // The primitive of this name (any case), else nullptr.
  static MeshRef builtIn(std::string_view name);
  static MeshRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why);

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
  Bounds bounds_;
};

}  // namespace sv
