#pragma once
// Triangle meshes on the CPU side: the primitives every renderer may name (cube, sphere,
// capsule, cylinder, plane, quad) built to the engine's unit sizes, and the form in which
// generated meshes reach the GPU cache. Counter-clockwise front faces seen from outside, in
// the engine's left-handed frame (x right, y up, z forward).
#include <cstdint>
#include <string_view>
#include <optional>
#include <vector>

#include "platform/math/Vector.hpp"

namespace sv::desktop {

struct MeshVertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec2 uv{0.f};
  Vec4 color{1.f};  // multiplies the material's colour
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
};

// Unit sizes: the cube spans [-0.5, 0.5]; the sphere has radius 0.5; the capsule is 2 tall
// with radius 0.5; the cylinder is 2 tall with radius 0.5; the plane is 10 x 10 in x/z
// facing +y; the quad is 1 x 1 in x/y facing -z (toward a camera that looks along +z).
enum class Primitive : std::uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad, Count };

// "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad" (case-insensitive).
std::optional<Primitive> primitiveFromName(std::string_view name);
std::string_view primitiveName(Primitive p);

MeshData makePrimitive(Primitive p);
MeshData makeCube();
MeshData makeSphere(int rings = 12, int segments = 16);
MeshData makeCapsule(int ringsPerCap = 6, int segments = 16);
MeshData makeCylinder(int segments = 16);
MeshData makePlane(int cells = 10);
MeshData makeQuad();

}  // namespace sv::desktop
