/*
 * Turns a grid of heights into child objects with meshes, and answers height and normal queries
 * from the same grid. The meshes are first made by awake; after that the setters rebuild them at
 * once, taking a non-empty patchObjects_ as the sign that awake has run. Queries read the stored
 * grid rather than the meshes, so they work before awake too. A grid that fails heightgrid::valid
 * gives flat ground, height 0 and an upward normal.
 */
#include "platform/render/TerrainMesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/math/HeightGrid.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sv {

SV_REGISTER_COMPONENT(TerrainMesh)

namespace {
constexpr int kMaxPatches = 64;
}  // namespace

void TerrainMesh::describe(Describe<TerrainMesh>& d) {
  d.field("size", &TerrainMesh::size_)
      .field("samplesX", &TerrainMesh::samplesX_)
      .field("samplesZ", &TerrainMesh::samplesZ_)
      .field("heights", &TerrainMesh::heights_)
      .field("patches", &TerrainMesh::patches_)
      .field("material", &TerrainMesh::material_);
}

void TerrainMesh::setSize(Vec2 s) {
  // An infinite extent would pass the lower bound below and reach the vertices, so a size that is
  // not finite leaves the old one in place.
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  size_ = glm::max(s, Vec2(0.01f));
  if (!patchObjects_.empty()) build();
}

// The field is stored as written, so the clamp is applied on reading: 0 gives 1 and 100 gives 64.
int TerrainMesh::patches() const { return std::clamp(patches_, 1, kMaxPatches); }

bool TerrainMesh::valid() const { return heightgrid::valid(samplesX_, samplesZ_, heights_); }

bool TerrainMesh::setHeights(int sx, int sz, std::vector<float> heights) {
  if (!heightgrid::valid(sx, sz, heights)) return false;
  samplesX_ = sx;
  samplesZ_ = sz;
  heights_ = std::move(heights);
  if (!patchObjects_.empty()) build();
  return true;
}

float TerrainMesh::sample(int i, int j) const {
  // Needs a valid grid and indices within it, as nothing is checked here. With samplesX_ 5, (3, 2)
  // is element 2 * 5 + 3 = 13.
  return heights_[static_cast<std::size_t>(j) * static_cast<std::size_t>(samplesX_) + static_cast<std::size_t>(i)];
}

float TerrainMesh::heightAt(float x, float z) const { return heightReader().at(x, z); }

float TerrainMesh::HeightReader::at(float x, float z) const {
  if (!ok_) return 0.f;
  const TerrainMesh& t = terrain_;
  Vec2 size = glm::max(t.size_, Vec2(0.01f));
  // Metres become grid steps: with size.x 1000 and 101 samples, x = 25 gives fx = 2.5, halfway
  // between samples 2 and 3.
  float fx = x / size.x * static_cast<float>(t.samplesX_ - 1);
  float fz = z / size.y * static_cast<float>(t.samplesZ_ - 1);
  // Written as a negated test so that NaN, which fails these comparisons, also gives 0.
  if (!(fx >= 0.f && fz >= 0.f && fx <= static_cast<float>(t.samplesX_ - 1) &&
        fz <= static_cast<float>(t.samplesZ_ - 1)))
    return 0.f;
  return heightgrid::at(t.samplesX_, t.samplesZ_, t.heights_, fx, fz);
}

Vec3 TerrainMesh::gridNormal(int i, int j) const {
  Vec2 size = glm::max(size_, Vec2(0.01f));
  const float dx = size.x / static_cast<float>(samplesX_ - 1), dz = size.y / static_cast<float>(samplesZ_ - 1);
  // Slopes are taken between the neighbours on both sides. On the border one neighbour is the
  // sample itself, and dividing by i1 - i0 (1 instead of 2) keeps the slope right. A rise of 1 per
  // metre along x gives sx = 1 and the normal (-0.71, 0.71, 0).
  const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, samplesX_ - 1);
  const int j0 = std::max(j - 1, 0), j1 = std::min(j + 1, samplesZ_ - 1);
  const float sx = (sample(i1, j) - sample(i0, j)) / (dx * static_cast<float>(i1 - i0));
  const float sz = (sample(i, j1) - sample(i, j0)) / (dz * static_cast<float>(j1 - j0));
  return normalized(Vec3(-sx, 1.f, -sz));
}

Vec3 TerrainMesh::normalAt(float x, float z) const {
  if (!valid()) return {0.f, 1.f, 0.f};
  Vec2 size = glm::max(size_, Vec2(0.01f));
  // A point outside the rectangle takes the normal of the nearest edge, unlike heightAt, which
  // gives 0 there.
  float fx = std::clamp(x / size.x, 0.f, 1.f) * static_cast<float>(samplesX_ - 1);
  float fz = std::clamp(z / size.y, 0.f, 1.f) * static_cast<float>(samplesZ_ - 1);
  // NaN passes through std::clamp, and converting it to int would be undefined.
  if (!std::isfinite(fx) || !std::isfinite(fz)) return {0.f, 1.f, 0.f};
  // The cap keeps i + 1 inside the grid: at the far edge fx = samplesX_ - 1 falls in the last cell
  // with u = 1.
  int i = std::min(static_cast<int>(fx), samplesX_ - 2);
  int j = std::min(static_cast<int>(fz), samplesZ_ - 2);
  float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  Vec3 n = gridNormal(i, j) * ((1.f - u) * (1.f - v)) + gridNormal(i + 1, j) * (u * (1.f - v)) +
           gridNormal(i, j + 1) * ((1.f - u) * v) + gridNormal(i + 1, j + 1) * (u * v);
  return normalized(n);
}

void TerrainMesh::awake() { build(); }

void TerrainMesh::build() {
  const int n = patches();
  // Without heights the ground is a flat 2 x 2 grid.
  const bool ok = valid();
  const int sx = ok ? samplesX_ : 2, sz = ok ? samplesZ_ : 2;
  const Vec2 size = glm::max(size_, Vec2(0.01f));
  // A piece holds at least one cell each way.
  const int px = std::min(n, sx - 1), pz = std::min(n, sz - 1);
  const std::size_t count = static_cast<std::size_t>(px) * static_cast<std::size_t>(pz);

  // Pieces are kept while their number still fits and none has been destroyed, so a rebuild then
  // replaces only their meshes. Otherwise the survivors are destroyed and the whole set is made
  // anew.
  if (patchObjects_.size() != count ||
      std::any_of(patchObjects_.begin(), patchObjects_.end(), [](const Ref<GameObject>& r) { return !r.get(); })) {
    for (auto& r : patchObjects_)
      if (GameObject* o = r.get()) world().destroyImmediate(o);
    patchObjects_.clear();
    for (std::size_t k = 0; k < count; ++k) {
      GameObject* o = world().createObject("Patch", &transform());
      o->addComponent<MeshFilter>();
      o->addComponent<MeshRenderer>()->setSharedMaterial(material_);
      patchObjects_.emplace_back(o);
    }
  }

  auto h = [&](int i, int j) { return ok ? sample(i, j) : 0.f; };
  auto normal = [&](int i, int j) { return ok ? gridNormal(i, j) : Vec3(0.f, 1.f, 0.f); };
  for (int pj = 0; pj < pz; ++pj)
    for (int pi = 0; pi < px; ++pi) {
      // Sample ranges of this piece: neighbours share their edge row.
      const int i0 = (sx - 1) * pi / px, i1 = (sx - 1) * (pi + 1) / px;
      // Integer division spreads the remainder without gaps: 9 cells in 4 pieces give the sample
      // ranges 0-2, 2-4, 4-6 and 6-9.
      const int j0 = (sz - 1) * pj / pz, j1 = (sz - 1) * (pj + 1) / pz;
      const int w = i1 - i0 + 1;
      std::vector<Vec3> vertices, normals;
      std::vector<Vec2> uv;
      std::vector<std::uint32_t> indices;
      vertices.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(j1 - j0 + 1));
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          const float u = static_cast<float>(i) / static_cast<float>(sx - 1);
          const float v = static_cast<float>(j) / static_cast<float>(sz - 1);
          vertices.emplace_back(u * size.x, h(i, j), v * size.y);
          normals.push_back(normal(i, j));
          uv.emplace_back(u, v);
        }
      for (int j = 0; j < j1 - j0; ++j)
        for (int i = 0; i < i1 - i0; ++i) {
          // Indices count from the piece's own first vertex, so i and j start at 0 here whatever
          // i0 and j0 are.
          const auto a = static_cast<std::uint32_t>(j * w + i);  // (i, j)
          const auto b = a + static_cast<std::uint32_t>(w);      // (i, j + 1)
          const auto c = b + 1;                                  // (i + 1, j + 1)
          const auto d = a + 1;                                  // (i + 1, j)
          // Split along d-b, the diagonal the collider uses; counter-clockwise seen from above.
          indices.insert(indices.end(), {a, d, b, b, d, c});
        }
      auto mesh = std::make_shared<Mesh>("Terrain");
      mesh->setVertices(std::move(vertices));
      mesh->setNormals(std::move(normals));
      mesh->setUv(std::move(uv));
      mesh->setIndices(std::move(indices));
      GameObject* o =
          patchObjects_[static_cast<std::size_t>(pj) * static_cast<std::size_t>(px) + static_cast<std::size_t>(pi)]
              .get();
      o->getComponent<MeshFilter>()->mesh = std::move(mesh);
    }
}

}  // namespace sv
