#pragma once
// Triangle meshes on the CPU side: the primitives every renderer may name (cube, sphere,
// capsule, cylinder, plane, quad) built to the engine's unit sizes, and the form in which
// generated meshes reach the GPU cache. Counter-clockwise front faces seen from outside, in
// the engine's left-handed frame (x right, y up, z forward).
#include <cstdint>
#include <string_view>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/math/Vector.hpp"

namespace sv::desktop {

struct MeshVertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};  // multiplies the material's colour
};

// A run of a mesh's indices drawn as one submesh.
struct IndexRange {
  std::uint32_t first = 0, count = 0;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  // A mesh of parts: per submesh the run of `indices` it draws (an empty run where no part
  // has that submesh); empty for a plain mesh, drawn whole.
  std::vector<IndexRange> submeshes;
};

// Unit sizes: the cube spans [-0.5, 0.5]; the sphere has radius 0.5; the capsule is 2 tall
// with radius 0.5; the cylinder is 2 tall with radius 0.5; the plane is 10 x 10 in x/z
// facing +y; the quad is 1 x 1 in x/y facing -z (toward a camera that looks along +z).
enum class Primitive : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Count };

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad" (case-insensitive).
std::optional<Primitive> primitiveFromName(std::string_view name);
std::string_view primitiveName(Primitive p);

MeshData makePrimitive(Primitive p);
// The primitive's triangles, built once per process and kept.
const MeshData& primitiveData(Primitive p);
// Appends `part` carried by `matrix` (positions by it, normals by its inverse transpose) with
// its triangles turned counter-clockwise seen from the front: `clockwise` says the part is
// wound the primitives' way, and a mirroring matrix turns them once more. A flattened matrix
// (no volume, or not finite) appends nothing.
void appendTransformed(MeshData& out, const MeshData& part, const glm::mat4& matrix, bool clockwise);
MeshData makeCube();
MeshData makeSphere(int rings = 12, int segments = 16);
MeshData makeCapsule(int ringsPerCap = 6, int segments = 16);
MeshData makeCylinder(int segments = 16);
MeshData makePlane(int cells = 10);
MeshData makeQuad();

}  // namespace sv::desktop
