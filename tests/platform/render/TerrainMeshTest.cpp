// The drawn ground: the surface its pieces draw is the one the physics stands things on, it
// faces up, its light has no seam where pieces meet, and bad heights draw it flat. The grass
// on it: clumps on the ground, only near the eye, the same each time a piece is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Scenes.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/render/GrassTufts.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/TerrainMesh.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

const Mesh& meshOf(const Ref<GameObject>& o) { return *o.get()->getComponent<MeshFilter>()->mesh; }

// The height of the drawn surface at local (x, z): the triangle of some piece that holds the
// point, interpolated; NaN when none does.
float drawnHeight(const TerrainMesh& t, float x, float z) {
  for (const auto& piece : t.patchObjects()) {
    const Mesh& m = meshOf(piece);
    const auto& v = m.vertices();
    const auto& ix = m.indices();
    for (std::size_t k = 0; k + 2 < ix.size(); k += 3) {
      const Vec3 a = v[ix[k]], b = v[ix[k + 1]], c = v[ix[k + 2]];
      const float det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
      const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
      const float w = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
      if (u >= -1e-5f && w >= -1e-5f && u + w <= 1.f + 1e-5f) return a.y + u * (b.y - a.y) + w * (c.y - a.y);
    }
  }
  return NAN;
}

class TerrainMeshTest : public ::testing::Test {
 protected:
  // A ground of the given grid over size, at `at`, drawn in patches x patches pieces and
  // solid for the physics from the same heights.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("savanna-terrain-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir / "scenes");
    world.service<SceneFiles>().setContentDir(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Loads a scene of these objects; the error, empty when it loaded.
  std::string load(const std::string& objects) {
    std::ofstream(dir / "scenes" / "s.json") << R"({"objects": [)" + objects + "]}";
    world.scenes().load("s");
    world.step(0.0);
    return world.scenes().lastError();
  }
  TerrainMesh* ground(Vec3 at, Vec2 size, int sx, int sz, const std::vector<float>& h) {
    GameObject* o = world.createObject("Ground");
    o->transform().setPosition(at);
    auto* collider = o->addComponent<TerrainCollider>();
    collider->setSize(size);
    EXPECT_TRUE(collider->setHeights(sx, sz, h));
    auto* mesh = o->addComponent<TerrainMesh>();
    mesh->setSize(size);
    EXPECT_TRUE(mesh->setHeights(sx, sz, h));
    return mesh;
  }
  World world;
  std::filesystem::path dir;
};

TEST_F(TerrainMeshTest, WhatIsDrawnIsTheSurfaceThePhysicsStandsOnAndItFacesUp) {
  // Uneven on purpose: a cell whose corners do not lie in one plane shows which diagonal
  // splits it.
  const std::vector<float> h = {0.f, 3.f, -1.f, 2.f, 4.f, 0.5f, 1.f, -2.f, 2.5f, -1.f, 3.f, 0.f};
  TerrainMesh* t = ground({10.f, 2.f, -5.f}, {30.f, 20.f}, 4, 3, h);
  EXPECT_EQ(t->patches(), 8) << "the default";
  world.step(0.05);  // the collider's shape is built at the next physics step
  // A 4 x 3 grid has 3 x 2 cells: at most that many pieces however many are asked for.
  ASSERT_EQ(t->patchObjects().size(), 6u);
  std::size_t triangles = 0;
  for (const auto& piece : t->patchObjects()) {
    const Mesh& m = meshOf(piece);
    triangles += m.indices().size() / 3;
    for (std::size_t k = 0; k + 2 < m.indices().size(); k += 3) {
      const Vec3 a = m.vertices()[m.indices()[k]], b = m.vertices()[m.indices()[k + 1]],
                 c = m.vertices()[m.indices()[k + 2]];
      // Counter-clockwise seen from the front, in the engine's left-handed frame.
      EXPECT_GT(-glm::cross(b - a, c - a).y, 0.f) << "a triangle faces down";
    }
  }
  EXPECT_EQ(triangles, 12u);

  auto& physics = world.service<Physics>();
  for (Vec2 p : {Vec2(11.f, -4.f), Vec2(16.f, 2.f), Vec2(24.f, 1.f), Vec2(19.9f, 4.9f), Vec2(31.f, 12.f),
                 Vec2(39.f, 14.5f), Vec2(21.f, 6.f)}) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({p.x, 50.f, p.y}, {0.f, -1.f, 0.f}, 100.f, hit));
    const float drawn = drawnHeight(*t, p.x - 10.f, p.y + 5.f) + 2.f;
    EXPECT_NEAR(drawn, hit.point.y, 2e-3f);
    EXPECT_NEAR(t->heightAt(p.x - 10.f, p.y + 5.f) + 2.f, hit.point.y, 2e-3f);
  }
}

TEST_F(TerrainMeshTest, NormalsLeanWithTheSlopeAndMatchWherePiecesMeet) {
  // A ramp rising 0.25 m a metre along x, with bumps along z.
  std::vector<float> h;
  for (int j = 0; j < 9; ++j)
    for (int i = 0; i < 9; ++i) h.push_back(0.25f * 4.f * static_cast<float>(i) + (j % 2 ? 0.6f : 0.f));
  TerrainMesh* t = ground({0.f, 0.f, 0.f}, {32.f, 32.f}, 9, 9, h);
  EXPECT_NEAR(t->normalAt(6.f, 2.f).x, -0.25f / std::sqrt(1.f + 0.25f * 0.25f), 0.02f);
  ASSERT_EQ(t->patchObjects().size(), 64u);
  // Every vertex on an edge between pieces appears in both with the same normal.
  int shared = 0;
  for (const auto& a : t->patchObjects())
    for (const auto& b : t->patchObjects()) {
      if (a.get() == b.get()) continue;
      const Mesh &ma = meshOf(a), &mb = meshOf(b);
      for (std::size_t i = 0; i < ma.vertices().size(); ++i)
        for (std::size_t k = 0; k < mb.vertices().size(); ++k)
          if (ma.vertices()[i] == mb.vertices()[k]) {
            ++shared;
            EXPECT_EQ(ma.normals()[i], mb.normals()[k]);
          }
    }
  EXPECT_GT(shared, 0);
}

TEST_F(TerrainMeshTest, HeightsOfTheWrongShapeAreRefusedAndTheGroundIsDrawnFlat) {
  // Five values for a 3 x 2 grid.
  ASSERT_EQ(load(R"({"name": "Ground", "components": [{"type": "TerrainMesh", "size": [10, 10], "samplesX": 3,
      "samplesZ": 2, "heights": [1, 2, 3, 4, 5], "patches": 3}]})"),
            "");
  GameObject* g = world.find("Ground");
  ASSERT_NE(g, nullptr);
  auto* t = g->getComponent<TerrainMesh>();
  ASSERT_EQ(t->patchObjects().size(), 1u);
  for (Vec3 v : meshOf(t->patchObjects()[0]).vertices()) EXPECT_EQ(v.y, 0.f);
  EXPECT_EQ(t->heightAt(5.f, 5.f), 0.f);
  EXPECT_FALSE(t->setHeights(3, 2, {1.f, 2.f}));
  EXPECT_FALSE(t->setHeights(2, 2, {1.f, 2.f, NAN, 0.f}));
  EXPECT_EQ(t->heights().size(), 5u) << "a refused grid changes nothing";
}

// ---- grass

class GrassTuftsTest : public TerrainMeshTest {
 protected:
  // A 100 x 100 ramp, rising along x and waving along z, with grass on it.
  GrassTufts* field(int patches, float radius, const std::vector<float>& density) {
    std::string h, d;
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < 11; ++i)
        h += (h.empty() ? "" : ", ") + std::to_string(2.f * static_cast<float>(i) + std::sin(static_cast<float>(j)));
    for (float v : density) d += (d.empty() ? "" : ", ") + std::to_string(v);
    EXPECT_EQ(load(R"({"name": "Ground", "components": [{"type": "TerrainMesh", "size": [100, 100], "samplesX": 11,
        "samplesZ": 11, "heights": [)" +
                   h + R"(]}, {"type": "GrassTufts", "perPatch": 60, "patches": )" + std::to_string(patches) +
                   R"(, "radius": )" + std::to_string(radius) + R"(, "densityX": 2, "densityZ": 2, "density": [)" + d +
                   "]}]}"),
              "");
    GameObject* o = world.find("Ground");
    terrain = o->getComponent<TerrainMesh>();
    return o->getComponent<GrassTufts>();
  }
  std::vector<const Mesh*> standing(const GrassTufts& g) {
    std::vector<const Mesh*> out;
    for (const auto& o : g.patchObjects())
      if (o.get()->activeSelf()) out.push_back(&meshOf(o));
    return out;
  }
  TerrainMesh* terrain = nullptr;
};

TEST_F(GrassTuftsTest, ClumpsStandOnTheGroundNearTheEyeOnlyTheSameEachTime) {
  GrassTufts* g = field(10, 15.f, {1, 1, 1, 1});
  g->standAround(50.f, 50.f);
  // The 10 m pieces within 15 m of (50, 50): the rectangle 40..60 and those its circle cuts.
  int want = 0;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      const float dx = std::max({10.f * i - 50.f, 0.f, 50.f - 10.f * (i + 1)});
      const float dz = std::max({10.f * j - 50.f, 0.f, 50.f - 10.f * (j + 1)});
      want += dx * dx + dz * dz <= 15.f * 15.f;
    }
  const auto near = standing(*g);
  ASSERT_EQ(static_cast<int>(near.size()), want);
  EXPECT_EQ(g->made(), want * 60) << "an even density keeps every clump";
  std::vector<std::vector<Vec3>> first;
  for (const Mesh* m : near) {
    first.push_back(m->vertices());
    const auto& v = m->vertices();
    for (std::size_t k = 0; k + 2 < v.size(); k += 3) {
      // A blade's two feet are in the ground under them, its tip above.
      EXPECT_LT(std::fabs(v[k].y - (terrain->heightAt(v[k].x, v[k].z) - 0.04f)), 0.06f);
      EXPECT_LT(std::fabs(v[k + 1].y - (terrain->heightAt(v[k + 1].x, v[k + 1].z) - 0.04f)), 0.06f);
      EXPECT_GT(v[k + 2].y, v[k].y + 0.1f);
      EXPECT_LE(std::hypot(v[k].x - 50.f, v[k].z - 50.f), 15.f + 14.2f);
    }
  }
  // The eye goes to a corner and comes back: the pieces it left were given to the ones it
  // neared, and those made again are as they were.
  g->standAround(1e9f, -1e9f);
  EXPECT_TRUE(standing(*g).empty()) << "an eye far off the ground has no grass round it";
  EXPECT_EQ(g->made(), 0);
  g->standAround(5.f, 5.f);
  EXPECT_LE(standing(*g).size(), near.size());
  EXPECT_LE(g->patchObjects().size(), near.size() + 4);
  g->standAround(50.f, 50.f);
  std::vector<std::vector<Vec3>> again;
  for (const Mesh* m : standing(*g)) again.push_back(m->vertices());
  std::sort(first.begin(), first.end(),
            [](auto& a, auto& b) { return a[0].x + 1000 * a[0].z < b[0].x + 1000 * b[0].z; });
  std::sort(again.begin(), again.end(),
            [](auto& a, auto& b) { return a[0].x + 1000 * a[0].z < b[0].x + 1000 * b[0].z; });
  EXPECT_EQ(first, again);
}

TEST_F(GrassTuftsTest, DensityThinsTheFieldAndNoneStandsWhereItIsNought) {
  struct Case {
    std::vector<float> density;
    float lo, hi;  // share of the clumps kept
  };
  for (const Case& c : {Case{{0, 0, 0, 0}, 0.f, 0.f}, Case{{0, 0, 1, 1}, 0.35f, 0.65f}, Case{{1, 1, 1, 1}, 1.f, 1.f}}) {
    SCOPED_TRACE(c.density[2]);
    GrassTufts* g = field(4, 1000.f, c.density);
    g->standAround(50.f, 50.f);
    const float share = static_cast<float>(g->made()) / (16.f * 60.f);
    EXPECT_GE(share, c.lo);
    EXPECT_LE(share, c.hi);
    // Bilinear between the corners: half way up z, half the grass.
    EXPECT_NEAR(g->densityAt(20.f, 50.f), (c.density[0] + c.density[2]) * 0.5f, 1e-5f);
    EXPECT_EQ(g->densityAt(-1.f, 50.f), 0.f) << "outside the ground";
    for (const Mesh* m : standing(*g))
      for (Vec3 v : m->vertices()) EXPECT_GT(v.z, c.density[0] > 0.f ? -1.f : 0.5f) << "grass where there is none";
  }
}

}  // namespace
}  // namespace sv::test
