// Meshes made of parts: their bounds and submeshes, written out in a template (one mesh for
// every instance) or in a mesh file, a material per submesh, and part lists refused with the
// file and the reason.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "tests/platform/ContentFolderTest.hpp"

namespace sv::test {
namespace {

// Checks how a mesh is assembled from placed primitives, first through setParts in memory, then
// through JSON read by the scene loader. The first test hands part lists straight to Mesh and
// looks at which parts stay and what box they span. The later two write files into a content
// folder, load a scene and inspect either the renderers it made or the error it returned. The box
// helper turns centre and extents into low and high corners, so expected values can be read as
// plain coordinates.
void expectBox(const Bounds& b, Vec3 lo, Vec3 hi) {
  for (int k = 0; k < 3; ++k) {
    // Extents are half sizes, so centre minus extents is the low corner. The tolerance absorbs
    // rounding from rotated part matrices.
    EXPECT_NEAR(b.center[k] - b.extents[k], lo[k], 1e-4f) << "axis " << k;
    EXPECT_NEAR(b.center[k] + b.extents[k], hi[k], 1e-4f) << "axis " << k;
  }
}

TEST(MeshParts, BoundsAndSubmeshesComeFromThePartsAndUnusablePartsAreDropped) {
  auto vertices = std::make_shared<Mesh>("tri");
  vertices->setVertices({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
  vertices->setIndices({0, 1, 2});
  auto nested = std::make_shared<Mesh>("nested");
  // Valid as a mesh by itself; having parts is what makes it unusable as a part below.
  nested->setParts({{Mesh::primitiveMesh(PrimitiveType::Cube), glm::mat4(1.f), 0, ""}});

  Mesh m("legs");
  // The rotation is applied to the points first and the lift second. Swapped, the quarter turn
  // would swing the offset too and put the capsule at x = -2 instead of y = 2.
  glm::mat4 turned =
      glm::rotate(glm::translate(glm::mat4(1.f), Vec3(0.f, 2.f, 0.f)), glm::radians(90.f), Vec3(0, 0, 1));
  // The first three parts are usable and the last three each break one rule: no mesh, a mesh that
  // itself has parts, and a submesh index equal to the limit, one past the last allowed.
  m.setParts({
      // A 2 x 1 x 1 box at x = 3.
      {Mesh::primitiveMesh(PrimitiveType::Cube),
       glm::scale(glm::translate(glm::mat4(1.f), Vec3(3.f, 0.f, 0.f)), Vec3(2.f, 1.f, 1.f)), 0, "Box"},
      // A capsule (2 tall along y) laid along x, raised to y = 2.
      {Mesh::primitiveMesh(PrimitiveType::Capsule), turned, 2, "Lying"},
      {vertices, glm::translate(glm::mat4(1.f), Vec3(-1.f, 0.f, 0.f)), 1, "Tri"},
      {nullptr, glm::mat4(1.f), 0, "NoMesh"},
      {nested, glm::mat4(1.f), 0, "Nested"},
      {Mesh::primitiveMesh(PrimitiveType::Sphere), glm::mat4(1.f), Mesh::kMaxSubmeshes, "TooFar"},
  });
  ASSERT_EQ(m.parts().size(), 3u);
  EXPECT_TRUE(m.hasParts());
  EXPECT_FALSE(m.empty());
  // The kept parts use indices 0, 1 and 2. The dropped sphere's far higher index must not raise
  // the count.
  EXPECT_EQ(m.submeshCount(), 3u);
  ASSERT_NE(m.findPart("Lying"), nullptr);
  EXPECT_EQ(m.findPart("Lying")->submesh, 2u);
  EXPECT_EQ(m.findPart("Nested"), nullptr);
  // x from the triangle's -1 to the box's 4; y from the box's -0.5 to the capsule's 2.5.
  expectBox(m.bounds(), {-1.f, -0.5f, -0.5f}, {4.f, 2.5f, 0.5f});
  // A mesh without parts still counts as one submesh, even with no vertices.
  EXPECT_EQ(Mesh("plain").submeshCount(), 1u);
}

using MeshPartsFiles = ContentFolderTest;

// The steps build on each other: slot 1 of A's leg goes from stripe to fur halfway, so later
// expectations depend on the earlier calls. B's leg is left untouched throughout as the control.
TEST_F(MeshPartsFiles, ATemplatesMeshIsParsedOnceAndEachSubmeshHasItsMaterial) {
  write("materials/fur.json", R"({"color": [0.9, 0.9, 0.9]})");
  write("materials/stripe.json", R"({"color": [0, 0, 0]})");
  // Spheres of radius 0.5 centred at y = 1 and y = -1 span -1.5 to 1.5, the box expected of this
  // mesh further down.
  write("meshes/pair.json", R"({"parts": [{"mesh": "Sphere", "position": [0, 1, 0]},
                                           {"mesh": "Sphere", "position": [0, -1, 0], "submesh": 1}]})");
  // Leg carries its mesh inline and lists materials only; Pair names a mesh file and gives both
  // keys, with different materials so that the winner for slot 0 shows.
  write("templates/Beast.json", R"({"name": "Beast", "children": [
    {"name": "Leg", "components": [
      {"type": "MeshFilter", "mesh": {"name": "beast-leg", "parts": [
        {"name": "Shank", "mesh": "Cylinder", "position": [0, -1, 0], "scale": [0.2, 1, 0.2]},
        {"name": "Horn", "position": [0, 0, 1], "rotation": [0, 0, 90], "parts": [
          {"name": "Tip", "mesh": "Cube", "position": [1, 0, 0], "scale": [1, 0.5, 0.5], "submesh": 1}]}]}},
      {"type": "MeshRenderer", "materials": ["fur", "stripe"]}]},
    {"name": "Pair", "components": [{"type": "MeshFilter", "mesh": "pair"},
                                    {"type": "MeshRenderer", "material": "stripe", "materials": ["fur", "fur"]}]}]})");
  ASSERT_EQ(load(R"({"objects": [{"name": "A", "template": "Beast"}, {"name": "B", "template": "Beast"}]})"), "");
  GameObject* a = world.find("A");
  GameObject* b = world.find("B");
  ASSERT_TRUE(a && b);
  auto* legA = a->transform().find("Leg")->gameObject().getComponent<MeshRenderer>();
  auto* legB = b->transform().find("Leg")->gameObject().getComponent<MeshRenderer>();
  ASSERT_TRUE(legA && legB && legA->mesh());
  // Compares pointers, so two equal copies would fail.
  EXPECT_EQ(legA->mesh(), legB->mesh()) << "every instance draws the template's one mesh";
  EXPECT_EQ(legA->mesh()->name(), "beast-leg");

  // The group turns its tip a quarter round z and moves it forward: the tip's centre lands at
  // (0, 1, 1), its long side upright.
  const MeshPart* tip = legA->mesh()->findPart("Tip");
  ASSERT_NE(tip, nullptr);
  // The fourth component is 1 so that the matrix's translation applies to the point.
  const Vec3 centre(tip->matrix * glm::vec4(0.f, 0.f, 0.f, 1.f));
  EXPECT_NEAR(length(centre - Vec3(0.f, 1.f, 1.f)), 0.f, 1e-5f);
  // The shank, 2 tall and 0.1 in radius, gives y = -2 and z = -0.1. The turned tip, 0.5 wide and 1
  // tall round (0, 1, 1), gives x = ±0.25, y = 1.5 and z = 1.25.
  expectBox(legA->mesh()->bounds(), {-0.25f, -2.f, -0.1f}, {0.25f, 1.5f, 1.25f});

  // "materials" alone: its first entry is the renderer's material too.
  EXPECT_EQ(legA->materialCount(), 2u);
  ASSERT_NE(legA->sharedMaterial(), nullptr);
  EXPECT_EQ(legA->sharedMaterial()->name(), "fur");
  EXPECT_EQ(legA->drawnMaterial(1)->name(), "stripe");
  // Slot 7 is past the two materials listed.
  EXPECT_EQ(legA->drawnMaterial(7), legA->drawnMaterial()) << "a submesh without a material draws the renderer's";
  // One animal's stripes turned red leave the other's and the shared material alone.
  legA->material(1).setColor(Color::red());
  EXPECT_EQ(legA->drawnMaterial(1)->color(), Color::red());
  EXPECT_EQ(legB->drawnMaterial(1)->color(), Color::black());
  EXPECT_EQ(legA->sharedMaterial(1)->color(), Color::black());
  legA->setSharedMaterial(1, legA->sharedMaterial(0));
  EXPECT_EQ(legA->drawnMaterial(1)->name(), "fur") << "a new material drops the old instance";
  EXPECT_EQ(legB->drawnMaterial(1)->name(), "stripe") << "the other animal keeps the template's list";
  // Slot 0's instance and slot 1's live side by side: a new renderer material drops slot 0's
  // alone, and a renderer that never made one draws the shared materials.
  legA->material(1).setColor(Color::red());
  legA->material().setColor(Color::green());
  EXPECT_EQ(legA->drawnMaterial(0)->color(), Color::green());
  EXPECT_EQ(legA->sharedMaterial(0)->color(), Color(0.9f, 0.9f, 0.9f, 1.f));
  legA->setSharedMaterial(legB->sharedMaterial(1));
  // This answers for slot 0 alone: slot 1 still has its own copy here.
  EXPECT_FALSE(legA->hasMaterialInstance());
  EXPECT_EQ(legA->drawnMaterial(0), legB->sharedMaterial(1).get());
  EXPECT_EQ(legA->drawnMaterial(1)->color(), Color::red()) << "slot 1 keeps its instance";
  EXPECT_NE(legA->drawnMaterial(1), legA->sharedMaterial(1).get());
  EXPECT_EQ(legA->sharedMaterial(1)->name(), "fur");
  // Pointer equality below shows that reading B's materials all along made no copies.
  EXPECT_FALSE(legB->hasMaterialInstance());
  EXPECT_EQ(legB->drawnMaterial(0), legB->sharedMaterial(0).get());
  EXPECT_EQ(legB->drawnMaterial(1), legB->sharedMaterial(1).get());

  // A mesh file of parts, and "material" beside "materials": "material" is submesh 0's.
  auto* pair = a->transform().find("Pair")->gameObject().getComponent<MeshRenderer>();
  ASSERT_TRUE(pair && pair->mesh());
  EXPECT_EQ(pair->mesh()->submeshCount(), 2u);
  expectBox(pair->mesh()->bounds(), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f});
  EXPECT_EQ(pair->drawnMaterial(0)->name(), "stripe");
  EXPECT_EQ(pair->drawnMaterial(1)->name(), "fur");
  Bounds box;
  ASSERT_TRUE(pair->worldBounds(box)) << "the renderer's box is the mesh's";
  // Neither the object nor its parent is moved or scaled, so the world box has the mesh's own half
  // height.
  EXPECT_NEAR(box.extents.y, 1.5f, 1e-5f);
}

TEST_F(MeshPartsFiles, ABadPartListFailsTheSceneNamingTheFileAndThePlace) {
  // Loads well as a whole mesh; it fails only in the case that names it as a part.
  write("meshes/blob.json", R"({"parts": [{"mesh": "Cube"}]})");
  write("meshes/bad.json", R"({"parts": [{"mesh": "Cube", "scale": [1, 1]}]})");
  // Naming itself ends in the same refusal as any other mesh of parts, not in endless loading.
  write("meshes/self.json", R"({"parts": [{"mesh": "self"}]})");
  struct Case {
    // Pasted as the JSON value of "mesh", so it is either an inline object or a quoted file name.
    const char* mesh;
    const char* expected;  // part of the error
  };
  // Each entry has one fault, and the expected text includes the place where an index or nested
  // path matters. Note that 1e30 fits in a float yet is refused as well.
  const Case cases[] = {
      {R"({"parts": []})", "\"parts\": expected at least one part"},
      {R"({"parts": {"mesh": "Cube"}})", "expected an array of parts"},
      {R"({"parts": [{"mesh": "Cube", "colour": 1}]})", "[0]: unknown key \"colour\""},
      {R"({"parts": [{"mesh": "Cube"}, {"position": [0, 0, 0]}]})", "[1].\"mesh\": expected the name of a primitive"},
      {R"({"parts": [{"mesh": "Nowhere"}]})", "none registered as \"Nowhere\""},
      {R"({"parts": [{"mesh": "blob"}]})", "blob.json: a mesh of parts, which cannot be a part of another"},
      {R"({"parts": [{"mesh": "Cube", "submesh": 64}]})", "\"submesh\": expected 0 to 63"},
      {R"({"parts": [{"mesh": "Cube", "submesh": -1}]})", "\"submesh\": expected 0 to 63"},
      {R"({"parts": [{"mesh": "Cube", "position": [0, 1e30, 0]}]})", "\"position\": expected finite numbers"},
      {R"({"parts": [{"mesh": "Cube", "parts": [{"mesh": "Cube"}]}]})", "a group (\"parts\") has no \"mesh\""},
      {R"({"parts": [{"parts": [{"parts": [{"mesh": "Cube", "rotation": [0, "a", 0]}]}]}]})",
       "[0].parts[0].parts[0].\"rotation\": expected [x, y, z]"},
      {R"({"vertices": [[0, 0, 0]], "parts": []})", "unknown key \"vertices\" beside \"parts\""},
      {R"("bad")", "bad.json: \"parts\"[0].\"scale\": expected [x, y, z]"},
      {R"("self")", "self.json: a mesh of parts, which cannot be a part of another"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mesh);
    const std::string err =
        load(std::string(R"({"objects": [{"name": "Body", "components": [{"type": "MeshFilter", "mesh": )") + c.mesh +
             "}]}]}");
    // The scene file is named even when the fault lies in a mesh file, whose own name then follows
    // in the expected text.
    EXPECT_NE(err.find("s.json"), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    // A failed load must leave no half-built object, which also keeps the shared world clean for
    // the next case.
    EXPECT_EQ(world.find("Body"), nullptr);
  }
  // Nested deeper than sixteen groups.
  std::string deep = R"({"mesh": "Cube"})";
  // Each pass wraps the last result in one more list. The outermost is the mesh's own, leaving 17
  // groups inside it, one over the limit.
  for (int i = 0; i < 18; ++i) deep = R"({"parts": [)" + deep + "]}";
  const std::string err =
      load(R"({"objects": [{"name": "Body", "components": [{"type": "MeshFilter", "mesh": )" + deep + "}]}]}");
  EXPECT_NE(err.find("groups nest at most 16 deep"), std::string::npos) << err;
}

}  // namespace
}  // namespace sv::test
