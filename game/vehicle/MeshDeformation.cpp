/*
 * Collects meshes by message, watches the body's velocity each fixed step and pushes vertices in
 * when it jumps. The handed list takes effect only in SetDeformation(), which turns it into parts
 * that remember their original mesh. fixedUpdate() passes a large enough change to Impact(), which
 * swaps in a private copy on the first dent and deforms that copy from then on. The originals are
 * never edited, so restore() can put them back.
 */
#include "game/vehicle/MeshDeformation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshFilter.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MeshDeformation)

void MeshDeformation::describe(Describe<MeshDeformation>& d) {
  d.field("minImpactSpeed", &MeshDeformation::minImpactSpeed)
      .field("dentPerSpeed", &MeshDeformation::dentPerSpeed)
      .field("maxDent", &MeshDeformation::maxDent)
      .field("radius", &MeshDeformation::radius)
      .field("gridCells", &MeshDeformation::gridCells)
      .state("impacts", &MeshDeformation::impacts_)
      .method("SetDeformMeshesLength", &MeshDeformation::SetDeformMeshesLength)
      .method("SetDeformMeshes", &MeshDeformation::SetDeformMeshes)
      .method("SetDeformation", &MeshDeformation::SetDeformation)
      .method("ResetDeformMeshes", &MeshDeformation::ResetDeformMeshes);
}

namespace {

// A unit cube (-0.5..0.5) with `cells` x `cells` quads per face, wound so that
// (c - a) x (b - a) points out, the engine's front-face rule for meshes made in code.
MeshRef gridCube(const std::string& name, int cells) {
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<std::uint32_t> indices;
  // An edge of `cells` quads has one vertex more: 6 cells give 49 vertices a face and 294 for the
  // cube, as faces share none.
  const int n = cells + 1;
  for (const Face& f : faces) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(cells);
        const float b = static_cast<float>(j) / static_cast<float>(cells);
        vertices.push_back(0.5f * f.n + (a - 0.5f) * f.u + (b - 0.5f) * f.v);
        uv.emplace_back(a, b);
      }
    // With p1 one step along u and p3 one along v, the order p0, p3, p2 faces along u x v and p0,
    // p1, p2 the opposite way. The test picks the one that faces along n.
    const bool outward = glm::dot(glm::cross(f.u, f.v), f.n) > 0.f;
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) {
        const std::uint32_t p0 = base + static_cast<std::uint32_t>(j * n + i), p1 = p0 + 1,
                            p2 = p0 + static_cast<std::uint32_t>(n) + 1, p3 = p0 + static_cast<std::uint32_t>(n);
        if (outward)
          indices.insert(indices.end(), {p0, p3, p2, p0, p2, p1});
        else
          indices.insert(indices.end(), {p0, p1, p2, p0, p2, p3});
      }
  }
  auto mesh = std::make_shared<Mesh>(name);
  mesh->setVertices(std::move(vertices));
  mesh->setUv(std::move(uv));
  mesh->setIndices(std::move(indices));
  mesh->recalculateNormals();
  return mesh;
}

}  // namespace

// Returns a new mesh that may be edited freely, or null when the original has no vertices of its
// own to move.
MeshRef MeshDeformation::dentable(const Mesh& original) const {
  const std::string name = original.name() + " (dented)";
  // At least one cell keeps gridCube() from dividing by zero; 32 limits the cube to 6 * 33 * 33 =
  // 6534 vertices.
  if (original.primitive() == PrimitiveType::Cube) return gridCube(name, std::clamp(gridCells, 1, 32));
  // Other primitives are drawn from shared shapes with no vertices to move.
  if (original.primitive() || original.vertices().empty()) return nullptr;
  auto copy = std::make_shared<Mesh>(name);
  copy->setVertices(original.vertices());
  copy->setUv(original.uv());
  copy->setColors(original.colors());
  copy->setIndices(original.indices());
  copy->recalculateNormals();
  return copy;
}

void MeshDeformation::SetDeformMeshesLength(int count) {
  handed_.clear();
  // The count only reserves room, and the clamp keeps a negative or huge one from reaching
  // reserve(). A longer list still fits, as the vector grows.
  handed_.reserve(static_cast<std::size_t>(std::clamp(count, 0, 256)));
}

void MeshDeformation::SetDeformMeshes(GameObject* mesh) { handed_.emplace_back(mesh); }

void MeshDeformation::ResetDeformMeshes() { handed_.clear(); }

void MeshDeformation::restore(Part& part) {
  // The original goes back only if the filter still shows our copy; a mesh set by other code since
  // then is kept.
  if (MeshFilter* f = part.filter.get(); f && part.dented && f->mesh == part.dented) f->mesh = part.original;
  part.dented.reset();
}

void MeshDeformation::SetDeformation() {
  std::vector<Part> next;
  for (const Ref<GameObject>& entry : handed_) {
    GameObject* o = entry.get();
    MeshFilter* filter = o ? o->getComponent<MeshFilter>() : nullptr;
    if (!filter) continue;
    // A mesh already in effect keeps its part, dent included. Made anew, it would take the dented
    // copy for its original and could not be restored.
    auto kept = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.filter.get() == filter; });
    if (kept != parts_.end()) {
      next.push_back(std::move(*kept));
      parts_.erase(kept);
    } else if (filter->mesh) {
      next.push_back({filter, filter->mesh, nullptr});
    }
  }
  // Meshes no longer handed over look as they did before their first dent.
  for (Part& gone : parts_) restore(gone);
  parts_ = std::move(next);
  // The next fixed step only records a velocity, so no change from before the handover counts as
  // an impact.
  haveVelocity_ = false;
}

void MeshDeformation::fixedUpdate() {
  const Rigidbody* body = getComponent<Rigidbody>();
  if (!body) return;
  const Vec3 v = body->velocity();
  if (haveVelocity_) {
    // Old minus new points the way the car was going when it is stopped: from 10 to 2 m/s forward
    // gives 8 forward and dents the front. A shove from rest to 8 forward gives 8 backward and
    // dents the rear.
    const Vec3 change = lastVelocity_ - v;
    const float speedChange = length(change);
    if (speedChange >= minImpactSpeed) Impact(change, speedChange);
  }
  lastVelocity_ = v;
  haveVelocity_ = true;
}

void MeshDeformation::Impact(Vec3 worldDirection, float speedChange) {
  const Vec3 dir = normalized(worldDirection);
  if (parts_.empty() || dir == Vec3(0.f) || !(speedChange >= minImpactSpeed) || !std::isfinite(speedChange)) return;
  // With the defaults, 6 m/s gives 0.03 * 6 = 0.18, while 8 m/s would give 0.24 and is held at
  // 0.2.
  const float depth = std::min(maxDent, dentPerSpeed * speedChange);
  if (!(depth > 0.f) || !(radius > 0.f)) return;
  ++impacts_;
  for (Part& part : parts_) {
    MeshFilter* filter = part.filter.get();
    if (!filter) continue;
    if (!part.dented) {
      // The original is not null here, because SetDeformation() makes parts only for filters that
      // have a mesh.
      part.dented = dentable(*part.original);
      if (!part.dented) continue;
      filter->mesh = part.dented;
    }
    // The blow's direction in the mesh's own units: a flat body part is struck on the face
    // that the world direction meets, not on the one its unscaled normal would suggest.
    const Transform& t = filter->transform();
    // Multiplying by the scale makes the dot product below rank vertices by their reach along the
    // world direction. Unrotated, with scale (2, 1, 0.1) and direction (0.6, 0, 0.8), it gives
    // (1.2, 0, 0.08) before normalizing, so the x face is struck.
    const Vec3 local = normalized(t.rotation().inverse() * dir * t.lossyScale());
    if (local == Vec3(0.f)) continue;
    std::vector<Vec3> vertices = part.dented->vertices();
    float front = -1e30f;
    // The foremost reach has to be known before any vertex moves. It is taken from the dented
    // copy, so repeated blows add up.
    for (const Vec3& p : vertices) front = std::max(front, glm::dot(p, local));
    for (Vec3& p : vertices) {
      const float behind = front - glm::dot(p, local);
      // The push fades evenly with depth: for a dent of 0.2 and radius 0.45, a vertex on the front
      // moves 0.2, one 0.225 behind it 0.1, and one 0.45 behind it stays.
      if (behind < radius) p -= local * (depth * (1.f - behind / radius));
    }
    part.dented->setVertices(std::move(vertices));
    part.dented->recalculateNormals();
  }
}

}  // namespace sv::game
