/*
 * Builds the primitive shapes on the CPU and joins transformed meshes into one. Round shapes are
 * described as a profile from bottom to top that sweep turns around y, with disc closing the
 * cylinder's ends; the flat ones are laid out directly. The helpers append to a mesh and number
 * their vertices from its current end, so several pieces can share one MeshData. All shapes keep
 * the same winding, which appendTransformed restores or reverses as its matrix and flag demand.
 */
#include "platform/backend/desktop/MeshData.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat3x3.hpp>

#include "platform/math/Scalar.hpp"

namespace sv::desktop {

namespace {

constexpr std::string_view kNames[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
// This checks the count alone; the order must match Primitive too, because names and values are
// converted by index.
static_assert(std::size(kNames) == static_cast<std::size_t>(Primitive::Count));

// Every triangle a, b, c is wound so that (b - a) x (c - a) points out of the surface; the
// renderer sets its front-face rule from that one convention.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Corners go around the quad in order; the two triangles share the diagonal from a to c.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Rings of a surface of revolution around y: profile points (radius, y, normal in r/y),
// each swept around `segments` times.
struct ProfilePoint {
  float radius, y, nr, ny, v;
};

void sweep(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile) {
    // Each ring has segments + 1 vertices: the last lies on the first but has u = 1 instead of 0,
    // so a texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = u * 2.f * kPi;
      float cx = std::cos(a), sz = std::sin(a);
      m.vertices.push_back({{p.radius * cx, p.y, p.radius * sz}, normalized(Vec3(p.nr * cx, p.ny, p.nr * sz)), {u, p.v}});
    }
  }
  auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t r = 0; r + 1 < profile.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 3 segments a row is 4 vertices, so the first quad is 0, 4, 5, 1: up the side, along,
      // and down again.
      std::uint32_t i0 = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
      // Profiles run from bottom to top; this order faces outward.
      addQuad(m, i0, i0 + row, i0 + row + 1, i0 + 1);
    }
  }
}

// A fan of triangles around a centre vertex. The rim repeats its first point at the end, so b = a
// + 1 holds for the last triangle too. Angles run from +x towards +z, so seen from above they turn
// clockwise, and the side facing up needs its rim points swapped.
void disc(MeshData& m, float y, float radius, bool up, int segments) {
  auto centre = static_cast<std::uint32_t>(m.vertices.size());
  Vec3 n(0.f, up ? 1.f : -1.f, 0.f);
  m.vertices.push_back({{0.f, y, 0.f}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * 2.f * kPi;
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
  }
  for (int s = 0; s < segments; ++s) {
    std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
    if (up)
      m.indices.insert(m.indices.end(), {centre, b, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, b});
  }
}

}  // namespace

std::optional<Primitive> primitiveFromName(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    std::string_view k = kNames[i];
    // The sizes are compared first because std::equal reads as many characters from name as k has.
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return static_cast<Primitive>(i);
  }
  return std::nullopt;
}

std::string_view primitiveName(Primitive p) {
  auto i = static_cast<std::size_t>(p);
  // A value out of range is named as a cube, which is also what makePrimitive and primitiveData
  // give for it.
  return i < std::size(kNames) ? kNames[i] : "Cube";
}

MeshData makePrimitive(Primitive p) {
  switch (p) {
    case Primitive::Sphere: return makeSphere();
    case Primitive::Capsule: return makeCapsule();
    case Primitive::Cylinder: return makeCylinder();
    case Primitive::Plane: return makePlane();
    case Primitive::Quad: return makeQuad();
    default: return makeCube();
  }
}

const MeshData& primitiveData(Primitive p) {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const auto data = [] {
    std::array<MeshData, static_cast<std::size_t>(Primitive::Count)> a;
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = makePrimitive(static_cast<Primitive>(i));
    return a;
  }();
  const auto i = static_cast<std::size_t>(p);
  return data[i < data.size() ? i : 0];
}

// Appends part to out, moved by matrix. part must not be out itself, as out's lists grow while
// part's are read.
void appendTransformed(MeshData& out, const MeshData& part, const glm::mat4& matrix, bool clockwise) {
  const glm::mat3 linear(matrix);
  const float det = glm::determinant(linear);
  // A matrix that flattens the part has no inverse for the normals, so the part is left out: a
  // scale of 0.001 gives 1e-9 and passes, 0.00001 gives 1e-15 and does not. Written as a negation,
  // the test also catches NaN.
  if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return;
  // The determinant sees only the 3x3 part; a broken translation has to be looked for separately.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(matrix[c][r])) return;
  // The inverse transpose keeps normals at right angles to a stretched surface: with scale (2, 1,
  // 1) the normal (1, 1, 0) turns towards (0.5, 1, 0).
  const glm::mat3 normalMat = glm::inverseTranspose(linear);
  const auto base = static_cast<std::uint32_t>(out.vertices.size());
  out.vertices.reserve(out.vertices.size() + part.vertices.size());
  for (const MeshVertex& v : part.vertices) {
    MeshVertex o = v;
    o.position = Vec3(matrix * glm::vec4(v.position, 1.f));
    o.normal = normalized(normalMat * v.normal);
    out.vertices.push_back(o);
  }
  // A mirroring matrix turns triangles over, and so does the flag; together they cancel out. Scale
  // (-1, 1, 1) has determinant -1, so without the flag b and c are swapped.
  const bool flip = clockwise != (det < 0.f);
  out.indices.reserve(out.indices.size() + part.indices.size());
  // Leftover indices that make no full triangle are ignored: of 7, the first 6 are used.
  for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
    const std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
    // Checked before base is added; afterwards a bad index could point into another part's
    // vertices.
    if (a >= part.vertices.size() || b >= part.vertices.size() || c >= part.vertices.size()) continue;
    if (flip)
      out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
    else
      out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
  }
}

MeshData makeCube() {
  MeshData m;
  // Each face: its normal and two axes spanning it.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Face& f : faces) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Faces do not share corners, since each corner needs the normal of its own face.
    const Vec2 corners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (Vec2 c : corners)
      m.vertices.push_back({0.5f * (f.n + c.x * f.u + c.y * f.v), f.n, {c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f}});
    // The order follows from the axes: for the +x face u x v is (-1, 0, 0), against the normal, so
    // the corners are taken in reverse.
    if (glm::dot(glm::cross(f.u, f.v), f.n) > 0.f)
      addQuad(m, base, base + 1, base + 2, base + 3);
    else
      addQuad(m, base, base + 3, base + 2, base + 1);
  }
  return m;
}

MeshData makeSphere(int rings, int segments) {
  rings = std::max(rings, 3);
  segments = std::max(segments, 3);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    // From the south pole to the north: with 4 rings, r = 2 gives phi = 0, the equator at radius
    // 0.5. The pole rings shrink to about a point, so one triangle of each quad there has
    // practically no area.
    float phi = -kPi / 2.f + t * kPi;
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), t});
  }
  MeshData m;
  sweep(m, profile, segments);
  return m;
}

MeshData makeCapsule(int ringsPerCap, int segments) {
  ringsPerCap = std::max(ringsPerCap, 2);
  segments = std::max(segments, 3);
  std::vector<ProfilePoint> profile;
  const float r = 0.5f, half = 0.5f;  // cylinder part from -0.5 to 0.5, caps to +-1
  for (int i = 0; i <= ringsPerCap; ++i) {
    float phi = -kPi / 2.f + static_cast<float>(i) / static_cast<float>(ringsPerCap) * (kPi / 2.f);
    float y = -half + r * std::sin(phi);
    // v follows the height, not the ring number: the lower cap ends at y = -0.5 with v = 0.25, so
    // a texture is not squeezed into the caps.
    profile.push_back({r * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.f) / 2.f});
  }
  // This loop starts again at phi = 0; the strip between the two equal rings, at -0.5 and 0.5, is
  // the straight part.
  for (int i = 0; i <= ringsPerCap; ++i) {
    float phi = static_cast<float>(i) / static_cast<float>(ringsPerCap) * (kPi / 2.f);
    float y = half + r * std::sin(phi);
    profile.push_back({r * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.f) / 2.f});
  }
  MeshData m;
  sweep(m, profile, segments);
  return m;
}

MeshData makeCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  sweep(m, {{0.5f, -1.f, 1.f, 0.f, 0.f}, {0.5f, 1.f, 1.f, 0.f, 1.f}}, segments);
  // The ends have their own rim vertices because their normals point along y and the side's point
  // outwards.
  disc(m, 1.f, 0.5f, true, segments);
  disc(m, -1.f, 0.5f, false, segments);
  return m;
}

MeshData makePlane(int cells) {
  cells = std::max(cells, 1);
  MeshData m;
  auto row = static_cast<std::uint32_t>(cells + 1);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(cells), v = static_cast<float>(z) / static_cast<float>(cells);
      // The plane is 10 units wide whatever the number of cells: 10 cells make 121 vertices and
      // squares of 1 unit.
      m.vertices.push_back({{(u - 0.5f) * 10.f, 0.f, (v - 0.5f) * 10.f}, vec3::up, {u, v}});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      std::uint32_t i0 = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
      addQuad(m, i0, i0 + row, i0 + row + 1, i0 + 1);
    }
  return m;
}

MeshData makeQuad() {
  MeshData m;
  Vec3 n = vec3::back;
  m.vertices = {{{-0.5f, -0.5f, 0.f}, n, {0, 0}}, {{0.5f, -0.5f, 0.f}, n, {1, 0}},
                {{0.5f, 0.5f, 0.f}, n, {1, 1}},   {{-0.5f, 0.5f, 0.f}, n, {0, 1}}};
  // The order 0, 3, 2, 1 faces -z: (0, 1, 0) x (1, 1, 0) = (0, 0, -1).
  addQuad(m, 0, 3, 2, 1);
  return m;
}

}  // namespace sv::desktop
