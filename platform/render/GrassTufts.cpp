/*
 * Covers a terrain with grass clumps, but only in the square-indexed pieces near the main camera.
 * Each lateUpdate passes the camera's position, in the terrain object's own space, to standAround,
 * which frees the slots of pieces out of reach and fills slots for new ones through buildPatch.
 * slots_, pool_ and madeIn_ run in parallel: one index stands for a piece number, its child object
 * and its clump count. made_ is the sum of madeIn_ and has to be kept so when a slot changes
 * hands.
 */
#include "platform/render/GrassTufts.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/TerrainMesh.hpp"

namespace sv {

SV_REGISTER_COMPONENT(GrassTufts)

namespace {
constexpr int kMaxPerPatch = 100000;
constexpr int kMaxPatches = 256;
constexpr int kMaxBlades = 8;
constexpr float kTau = 6.2831853f;

// A small counter-based generator: the same numbers on every platform and standard library.
struct Hash {
  // Adding a fixed odd step and then mixing a copy means the state itself never depends on the
  // mixed output.
  std::uint32_t state;
  float next() {  // 0..1
    state += 0x9E3779B9u;
    std::uint32_t z = state;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1. The density
    // test in buildPatch relies on that.
    return static_cast<float>(z >> 8) * (1.f / 16777216.f);
  }
};
}  // namespace

void GrassTufts::describe(Describe<GrassTufts>& d) {
  d.field("perPatch", &GrassTufts::perPatch_)
      .field("patches", &GrassTufts::patches_)
      .field("radius", &GrassTufts::radius_)
      .field("height", &GrassTufts::height_)
      .field("width", &GrassTufts::width_)
      .field("blades", &GrassTufts::blades_)
      .field("seed", &GrassTufts::seed_)
      .field("densityX", &GrassTufts::densityX_)
      .field("densityZ", &GrassTufts::densityZ_)
      .field("density", &GrassTufts::density_)
      .field("material", &GrassTufts::material_)
      .field("layer", &GrassTufts::layer_)
      .state("made", &GrassTufts::made_);
}

// At least 1, since callers divide by it; the terrain is cut into this many pieces along each
// side.
int GrassTufts::patches() const { return std::clamp(patches_, 1, kMaxPatches); }

float GrassTufts::densityAt(float x, float z) const {
  const TerrainMesh* terrain = getComponent<TerrainMesh>();
  // Without a terrain, x and z are read as fractions from 0 to 1.
  return densityIn(terrain ? glm::max(terrain->size(), Vec2(0.01f)) : Vec2(1.f), x, z);
}

// Blends the four density samples around a point. Outside the ground the density is 0; without a
// usable map it is 1 everywhere. Takes the size as an argument so that buildPatch need not look
// the terrain up for each try.
float GrassTufts::densityIn(Vec2 size, float x, float z) const {
  const float u = x / size.x, v = z / size.y;
  if (!(u >= 0.f && v >= 0.f && u <= 1.f && v <= 1.f)) return 0.f;
  if (densityX_ < 2 || densityZ_ < 2 ||
      density_.size() != static_cast<std::size_t>(densityX_) * static_cast<std::size_t>(densityZ_))
    return 1.f;
  const float fx = u * static_cast<float>(densityX_ - 1), fz = v * static_cast<float>(densityZ_ - 1);
  // Capped at the last cell so that the far edge still has a right-hand neighbour: with 3 samples
  // and u = 1, fx is 2, i becomes 1 and a becomes 1, which reads sample 2 alone.
  const int i = std::min(static_cast<int>(fx), densityX_ - 2), j = std::min(static_cast<int>(fz), densityZ_ - 2);
  const float a = fx - static_cast<float>(i), b = fz - static_cast<float>(j);
  auto at = [&](int ii, int jj) {
    float d =
        density_[static_cast<std::size_t>(jj) * static_cast<std::size_t>(densityX_) + static_cast<std::size_t>(ii)];
    // A non-finite sample counts as bare ground, so it cannot spread NaN through the blend.
    return std::isfinite(d) ? std::clamp(d, 0.f, 1.f) : 0.f;
  };
  return (at(i, j) * (1.f - a) + at(i + 1, j) * a) * (1.f - b) + (at(i, j + 1) * (1.f - a) + at(i + 1, j + 1) * a) * b;
}

void GrassTufts::lateUpdate() {
  Camera* camera = Camera::main(world());
  if (!camera) return;
  // The pieces are laid out in the object's own space, so a moved or turned terrain needs the eye
  // converted first.
  const Vec3 eye = transform().inverseTransformPoint(camera->transform().position());
  standAround(eye.x, eye.z);
}

// Brings the standing pieces in line with a circle around (x, z). Slots are released before new
// pieces are placed, so that a camera on the move reuses objects instead of adding more.
void GrassTufts::standAround(float x, float z) {
  const TerrainMesh* terrain = getComponent<TerrainMesh>();
  if (!terrain || !std::isfinite(x) || !std::isfinite(z)) return;
  const Vec2 size = glm::max(terrain->size(), Vec2(0.01f));
  const int n = patches();
  const float w = size.x / static_cast<float>(n), d = size.y / static_cast<float>(n);
  const float reach = std::isfinite(radius_) ? std::clamp(radius_, 0.f, 100000.f) : 0.f;

  // The pieces wanted now, in index order; only the band of rows and columns the circle
  // touches is looked at.
  wanted_.clear();
  // Clamped as floats first: an eye far off the ground must not overflow the conversion.
  auto cell = [](float f, float lo, float hi) { return static_cast<int>(std::clamp(std::floor(f), lo, hi)); };
  // The uneven limits make the loops empty when the circle misses the ground: far to the left i1
  // is -1 and i0 is 0, far to the right i0 is n and i1 is n - 1. With pieces 25 wide, x 30 and
  // reach 10, columns 0 to 1 are looked at.
  const int i0 = cell((x - reach) / w, 0.f, static_cast<float>(n));
  const int i1 = cell((x + reach) / w, -1.f, static_cast<float>(n - 1));
  const int j0 = cell((z - reach) / d, 0.f, static_cast<float>(n));
  const int j1 = cell((z + reach) / d, -1.f, static_cast<float>(n - 1));
  for (int pj = j0; pj <= j1; ++pj)
    for (int pi = i0; pi <= i1; ++pi) {
      // The point of the piece nearest to the eye; inside the piece it is the eye itself, at
      // distance 0.
      const float nx = std::clamp(x, w * static_cast<float>(pi), w * static_cast<float>(pi + 1));
      const float nz = std::clamp(z, d * static_cast<float>(pj), d * static_cast<float>(pj + 1));
      // Rows are the outer loop, so the numbers are pushed in rising order, which the binary
      // search below needs.
      if ((nx - x) * (nx - x) + (nz - z) * (nz - z) <= reach * reach) wanted_.push_back(pj * n + pi);
    }
  auto isWanted = [&](int p) { return std::binary_search(wanted_.begin(), wanted_.end(), p); };

  // Pieces the camera left give their objects up (and so do those whose object someone
  // destroyed, so that their piece is made again).
  for (std::size_t s = 0; s < slots_.size(); ++s) {
    if (slots_[s].patch < 0 || (isWanted(slots_[s].patch) && pool_[s].get())) continue;
    slots_[s].patch = -1;
    // Takes the clumps of this piece out of the total before its count is cleared.
    made_ -= madeIn_[s];
    madeIn_[s] = 0;
    if (GameObject* o = pool_[s].get()) o->setActive(false);
  }
  for (int p : wanted_) {
    // A piece that already stands keeps its mesh and is not built again.
    if (std::any_of(slots_.begin(), slots_.end(), [p](const Slot& s) { return s.patch == p; })) continue;
    // A slot can be reused only when it is free and its object still exists; slots whose object is
    // gone are passed over.
    std::size_t s = 0;
    while (s < slots_.size() && (slots_[s].patch >= 0 || !pool_[s].get())) ++s;
    if (s == slots_.size()) {
      // A child of the terrain's object, so vertices in the terrain's own space land in the right
      // place.
      GameObject* o = world().createObject("Tufts", &transform());
      o->addComponent<MeshFilter>();
      auto* r = o->addComponent<MeshRenderer>();
      // Material and layer are set only when the object is made; a reused object keeps the ones it
      // has.
      r->setSharedMaterial(material_);
      r->setLayer(layer_);
      // The three lists grow together, so that s stays a valid index into each.
      pool_.emplace_back(o);
      slots_.push_back({});
      madeIn_.push_back(0);
    }
    GameObject* o = pool_[s].get();
    slots_[s].patch = p;
    // buildPatch adds to made_ as it goes, and the difference is this piece's share.
    const int before = made_;
    buildPatch(*terrain, p, *o);
    madeIn_[s] = made_ - before;
    o->setActive(true);
  }
}

// Scatters clumps over one piece and replaces the mesh of the given object. perPatch_ is the
// number of tries, not of clumps: the density decides how many stay. The order of the rnd.next()
// calls is part of the look, so adding, removing or moving one changes the grass for every seed.
void GrassTufts::buildPatch(const TerrainMesh& terrain, int patch, GameObject& into) {
  const Vec2 size = glm::max(terrain.size(), Vec2(0.01f));
  const int n = patches();
  // Undoes pj * n + pi from standAround: with 4 pieces a side, patch 6 is column 2, row 1.
  const int pi = patch % n, pj = patch / n;
  const int tries = std::clamp(perPatch_, 0, kMaxPerPatch);
  const int blades = std::clamp(blades_, 1, kMaxBlades);
  const float tall = std::isfinite(height_) ? std::clamp(height_, 0.01f, 10.f) : 0.5f;
  const float wide = std::isfinite(width_) ? std::clamp(width_, 0.005f, 2.f) : 0.12f;
  // Each piece has its own stream: it looks the same whenever it is made.
  Hash rnd{static_cast<std::uint32_t>(seed_) * 0x632BE5ABu + static_cast<std::uint32_t>(patch) * 0x27D4EB2Fu};
  const float w = size.x / static_cast<float>(n), d = size.y / static_cast<float>(n);
  const float x0 = w * static_cast<float>(pi), z0 = d * static_cast<float>(pj);
  std::vector<Vec3> vertices, normals;
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  const TerrainMesh::HeightReader ground = terrain.heightReader();
  for (int k = 0; k < tries; ++k) {
    const float x = x0 + rnd.next() * w, z = z0 + rnd.next() * d;
    const float keep = rnd.next();
    // Drawn before the density test, so a rejected try uses six numbers; a kept one uses two more
    // for each blade.
    const float tint = rnd.next(), scale = 0.6f + 0.8f * rnd.next(), turn = rnd.next() * kTau;
    // keep is below 1, so density 1 keeps every try and density 0 keeps none; 0.25 keeps about a
    // quarter.
    if (keep >= densityIn(size, x, z)) continue;
    ++made_;
    // Sunk a little, so that the feet do not hover where the ground slopes under a clump.
    const Vec3 foot(x, ground.at(x, z) - 0.04f, z);
    // Greener clumps and straw-coloured ones; the tips paler than the feet.
    const Color base(0.5f + 0.1f * tint, 0.56f, 0.4f - 0.12f * tint, 1.f);
    const Color tip(0.86f + 0.12f * tint, 0.92f, 0.62f - 0.25f * tint, 1.f);
    for (int b = 0; b < blades; ++b) {
      // The blades stand evenly around the clump, turned as a whole by a random angle.
      const float a = turn + kTau * static_cast<float>(b) / static_cast<float>(blades);
      const float lean = (0.15f + 0.25f * rnd.next()) * tall * scale;
      // From 0.7 to 1.2 times the clump's height: with tall 0.5 and the largest scale of 1.4, a
      // blade stays under 0.84.
      const float h = tall * scale * (0.7f + 0.5f * rnd.next());
      const Vec3 out(std::cos(a), 0.f, std::sin(a));
      // Level and at right angles to out, so the foot edge runs across the direction the blade
      // leans in.
      const Vec3 side(-out.z, 0.f, out.x);
      const Vec3 at = foot + out * (0.05f * scale);
      // Taken before the three vertices are added, because the triangle's indices start from it.
      const auto first = static_cast<std::uint32_t>(vertices.size());
      vertices.push_back(at - side * (wide * 0.5f));
      vertices.push_back(at + side * (wide * 0.5f));
      vertices.push_back(at + out * lean + Vec3(0.f, h, 0.f));
      // Lit as the ground under them is, whichever side is seen.
      normals.insert(normals.end(), 3, Vec3(0.f, 1.f, 0.f));
      colors.push_back(base);
      colors.push_back(base);
      colors.push_back(tip);
      // One side only: the blades of a clump face every way, so about half of them face
      // the eye wherever it stands, for half the triangles of two-sided blades.
      indices.insert(indices.end(), {first, first + 1, first + 2});
    }
  }
  // A new mesh is made each time, even when no clump was kept, so a reused object cannot show the
  // grass of its former piece.
  auto mesh = std::make_shared<Mesh>("GrassTufts");
  mesh->setVertices(std::move(vertices));
  mesh->setNormals(std::move(normals));
  mesh->setColors(std::move(colors));
  mesh->setIndices(std::move(indices));
  into.getComponent<MeshFilter>()->mesh = std::move(mesh);
}

}  // namespace sv
