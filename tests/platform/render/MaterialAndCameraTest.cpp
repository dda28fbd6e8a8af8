// Materials shared and instanced, materials by name from content files and scene files, and
// the camera's mapping between the world and the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Content.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "tests/platform/ContentFolderTest.hpp"

namespace sv::test {
namespace {

MeshRenderer* makeRenderer(World& w, const char* name, MaterialRef m) {
  GameObject* o = w.createObject(name);
  o->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  auto* r = o->addComponent<MeshRenderer>();
  r->setSharedMaterial(std::move(m));
  return r;
}

TEST(MaterialTest, ARenderersOwnMaterialIsAnInstanceThatLeavesTheSharedOneAlone) {
  World w;
  auto paint = std::make_shared<Material>("CarPaint", Color::white());
  MeshRenderer* door = makeRenderer(w, "Door", paint);
  MeshRenderer* hood = makeRenderer(w, "Hood", paint);

  Material& own = door->material();
  own.setColor("_Color", Color::red());
  EXPECT_NE(&own, paint.get());
  EXPECT_EQ(own.name(), "CarPaint (Instance)");
  EXPECT_EQ(&door->material(), &own);  // made once, then kept
  EXPECT_EQ(door->sharedMaterial(), paint);
  EXPECT_EQ(paint->color(), Color::white());
  EXPECT_EQ(door->drawnMaterial()->color(), Color::red());
  EXPECT_EQ(hood->drawnMaterial(), paint.get());

  // A change to the shared material shows on every renderer that draws it, not on the copy.
  paint->setColor(Color::blue());
  EXPECT_EQ(hood->drawnMaterial()->color(), Color::blue());
  EXPECT_EQ(door->drawnMaterial()->color(), Color::red());

  // Giving the renderer another material drops the copy; the next copy is of the new one.
  auto gold = std::make_shared<Material>("Gold", Color::yellow());
  door->setSharedMaterial(gold);
  EXPECT_FALSE(door->hasMaterialInstance());
  EXPECT_EQ(door->drawnMaterial(), gold.get());
  door->material().setColor(Color::green());
  EXPECT_EQ(gold->color(), Color::yellow());
  EXPECT_EQ(door->drawnMaterial()->color(), Color::green());

  // Without any material the instance starts from plain white.
  GameObject* bare = w.createObject("Bare");
  auto* r = bare->addComponent<SpriteRenderer>();
  EXPECT_EQ(r->drawnMaterial(), nullptr);
  EXPECT_EQ(r->material().color(), Color::white());
}

// The instances live beside the renderers, not in them: they must go with their renderer,
// whichever way it goes, and never reach the renderer made next in its memory.
TEST(MaterialTest, ARenderersInstancesGoWithItAndNeverReachTheNextRenderer) {
  World w;
  auto tex = std::make_shared<const Texture>("Stripes", 4, 4);
  auto paint = std::make_shared<Material>("CarPaint", Color::white());
  paint->setTexture(tex);
  const long alone = tex.use_count();
  for (bool atFrameEnd : {false, true}) {
    MeshRenderer* door = makeRenderer(w, "Door", paint);
    door->material().setColor(Color::red());
    EXPECT_EQ(tex.use_count(), alone + 1) << "the instance holds the texture too";
    GameObject* o = &door->gameObject();
    if (atFrameEnd) {
      w.destroy(o);
      w.step(1.0 / 60.0);
    } else {
      w.destroyImmediate(o);
    }
    EXPECT_EQ(tex.use_count(), alone) << "the instance went with its renderer";
    // Freed memory is handed to the next renderer of the kind.
    MeshRenderer* next = makeRenderer(w, "Next", paint);
    EXPECT_FALSE(next->hasMaterialInstance());
    EXPECT_EQ(next->drawnMaterial(), paint.get());
    EXPECT_EQ(&next->material(), &next->material());
    EXPECT_NE(&next->material(), paint.get());
    w.destroyImmediate(&next->gameObject());
  }
  // A renderer that never woke (its object inactive) makes and drops its instance too.
  GameObject* idle = w.createObject("Idle");
  idle->setActive(false);
  idle->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  auto* asleep = idle->addComponent<MeshRenderer>();
  asleep->setSharedMaterial(paint);
  asleep->material().setColor(Color::blue());
  EXPECT_EQ(asleep->drawnMaterial()->color(), Color::blue());
  w.destroyImmediate(idle);
  EXPECT_EQ(tex.use_count(), alone);
}

TEST(MaterialTest, NamedPropertiesKeepTheirValuesAndTheMainColourIsUnderscoreColor) {
  Material m("Lamp");
  m.setColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
  m.setColor("_EmissionColor", Color::red());
  m.setColor("_SpecColor", Color::green());
  m.setFloat("_Glossiness", 0.25f);
  EXPECT_EQ(m.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m.emission(), Color::red());
  EXPECT_EQ(m.getColor("_SpecColor"), Color::green());
  EXPECT_EQ(m.getFloat("_Glossiness"), 0.25f);
  EXPECT_EQ(m.getColor("_Nothing", Color::gray()), Color::gray());
  EXPECT_FALSE(m.hasProperty("_Nothing"));
  MaterialRef copy = m.instantiate();
  EXPECT_EQ(copy->getColor("_SpecColor"), Color::green());
  EXPECT_EQ(copy->getFloat("_Glossiness"), 0.25f);
}

using MaterialFilesTest = ContentFolderTest;

TEST_F(MaterialFilesTest, SceneFilesNameMaterialsMeshesAndCameraFields) {
  write("materials/Zebra.json", R"({"color": [1, 1, 1], "emission": "#100000", "floats": {"_Glossiness": 0.1}})");
  ASSERT_EQ(load(R"({"objects": [
    {"name": "Body", "components": [{"type": "MeshFilter", "mesh": "capsule"},
                                    {"type": "MeshRenderer", "material": "Zebra", "layer": 3}]},
    {"name": "Legs", "components": [{"type": "MeshFilter", "mesh": "Cylinder"},
                                    {"type": "MeshRenderer", "material": "Zebra", "enabled": false}]},
    {"name": "Map", "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 80,
                                    "rect": [0.75, 0.7, 0.25, 0.3], "depth": 1, "cullingMask": 8,
                                    "clearFlags": "Depth"}]}
  ]})"),
            "");
  auto* body = world.find("Body")->getComponent<MeshRenderer>();
  auto* legs = world.find("Legs")->getComponent<MeshRenderer>();
  ASSERT_NE(body->sharedMaterial(), nullptr);
  EXPECT_EQ(body->sharedMaterial(), legs->sharedMaterial());  // one material, read once
  EXPECT_NEAR(body->sharedMaterial()->emission().r, 16.f / 255.f, 1e-6f);
  EXPECT_EQ(body->sharedMaterial()->getFloat("_Glossiness"), 0.1f);
  EXPECT_EQ(body->mesh()->primitive(), PrimitiveType::Capsule);
  EXPECT_EQ(body->layer(), 3);
  EXPECT_FALSE(legs->enabled());
  auto* cam = world.find("Map")->getComponent<Camera>();
  EXPECT_TRUE(cam->orthographic);
  EXPECT_EQ(cam->rect, (Rect{0.75f, 0.7f, 0.25f, 0.3f}));
  EXPECT_EQ(cam->clearFlags, CameraClear::Depth);
  EXPECT_TRUE(cam->drawsLayer(3));
  EXPECT_FALSE(cam->drawsLayer(0));
}

TEST_F(MaterialFilesTest, AMissingOrMalformedMaterialFailsTheSceneWithItsReason) {
  write("materials/Broken.json", R"({"color": [1, 1]})");
  write("materials/Odd.json", R"({"colour": [1, 1, 1]})");
  write("materials/Vast.json", R"({"floats": {"_Glossiness": 1e300}})");  // finite, but past float
  struct Case {
    const char* material;
    const char* expected;  // part of the error
  };
  const Case cases[] = {
      {"Nowhere", "none registered as \"Nowhere\"; no file"},
      {"Broken", "Broken.json: \"color\": expected a colour"},
      {"Odd", "unknown key \"colour\""},
      {"Vast", "\"floats\".\"_Glossiness\": expected a finite number"},
      {"../scenes/s", "\"../scenes/s\" is not a content name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    std::string err = load(std::string(R"({"objects": [{"name": "Body", "components": [{"type": "MeshRenderer", "material": ")") +
                           c.material + R"("}]}]})");
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    EXPECT_EQ(world.find("Body"), nullptr);
  }
}

TEST_F(MaterialFilesTest, TexturesAreFoundByNameWithTheSizeTheirPictureHas) {
  // The start of a PNG: signature, then the IHDR chunk with a width of 256 and a height of 128.
  const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                               0, 0, 1, 0, 0, 0, 0, 128, 8, 6, 0, 0, 0};
  write("textures/claw.png", std::string(reinterpret_cast<const char*>(png), sizeof png));
  write("textures/fake.png", "not a picture at all, only words");
  write("materials/Claw.json", R"({"texture": "claw", "unlit": true})");
  std::string why;
  Content& content = world.content();
  TextureRef claw = content.find<const Texture>("claw", why);
  ASSERT_NE(claw, nullptr) << why;
  EXPECT_EQ(claw->width(), 256);
  EXPECT_EQ(claw->height(), 128);
  EXPECT_EQ(claw->encoded().size(), sizeof png);
  EXPECT_EQ(content.find<const Texture>("claw", why), claw);  // read once
  EXPECT_EQ(content.find<const Texture>("fake", why), nullptr);
  EXPECT_NE(why.find("not a PNG"), std::string::npos) << why;
  EXPECT_EQ(content.find<const Texture>("/etc/passwd", why), nullptr);
  // One made by code comes first and carries its pixels.
  content.add(std::make_shared<const Texture>("dot", 1, 1, std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(content.find<const Texture>("dot", why)->pixels().size(), 4u);
  MaterialRef m = content.find<Material>("Claw", why);
  ASSERT_NE(m, nullptr) << why;
  EXPECT_EQ(m->texture(), claw);
  EXPECT_TRUE(m->unlit());
}

TEST(CameraTest, WorldAndScreenPointsMapBothWays) {
  World w;
  Screen::of(w).setSize(1920, 1080);
  GameObject* o = w.createObject("Cam");
  o->transform().setPosition({5.f, 2.f, -3.f});
  o->transform().setEulerAngles({10.f, 30.f, 0.f});
  auto* cam = o->addComponent<Camera>();
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho);
    cam->orthographic = ortho;
    // A point straight ahead lands in the middle of the screen at its distance.
    Vec3 ahead = o->transform().position() + o->transform().forward() * 7.f;
    Vec3 s = cam->worldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 960.f, 1e-3f);
    EXPECT_NEAR(s.y, 540.f, 1e-3f);
    EXPECT_NEAR(s.z, 7.f, 1e-4f);
    // Any pixel and depth goes out and comes back.
    Vec3 px{200.f, 900.f, 12.f};
    Vec3 world = cam->screenToWorldPoint(px);
    Vec3 back = cam->worldToScreenPoint(world);
    EXPECT_NEAR(back.x, px.x, 1e-2f);
    EXPECT_NEAR(back.y, px.y, 1e-2f);
    EXPECT_NEAR(back.z, px.z, 1e-4f);
    // The ray through a pixel passes through the points under that pixel.
    Ray ray = cam->screenPointToRay({px.x, px.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    Vec3 toPoint = world - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.f, 1e-3f);
  }
  // The top edge of a perspective view is half the field of view above the axis.
  cam->orthographic = false;
  o->transform().setPosition(Vec3(0.f));
  o->transform().setRotation(Quat::identity());
  Vec3 edge{0.f, std::tan(30.f * kDeg2Rad) * 10.f, 10.f};
  EXPECT_NEAR(cam->worldToViewportPoint(edge).y, 1.f, 1e-4f);
  // A viewport rect in screen fractions.
  cam->rect = {0.5f, 0.f, 0.5f, 0.5f};
  EXPECT_EQ(cam->pixelRect(), (Rect{960.f, 0.f, 960.f, 540.f}));
  EXPECT_NEAR(cam->worldToScreenPoint({0.f, 0.f, 4.f}).x, 1440.f, 1e-3f);
  // Values a designer may type that have no view still give finite answers.
  cam->fieldOfView = 0.f;
  cam->nearClipPlane = -1.f;
  cam->farClipPlane = -5.f;
  Vec3 p = cam->worldToScreenPoint({0.f, 0.f, 0.f});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_GT(cam->usedFar(), cam->usedNear());
}

TEST(BoundsTest, ABoxTurnedAndScaledStaysAroundItsCorners) {
  Bounds unit{Vec3(0.f), Vec3(0.5f, 1.f, 0.5f)};
  Bounds b = transformBounds(unit, {1.f, 2.f, 3.f}, Quat::euler(0.f, 0.f, 90.f), {2.f, 1.f, 1.f});
  // Scaled to 2 x 2 x 1 (extents 1, 1, 0.5), then a quarter turn about z swaps x and y.
  EXPECT_NEAR(b.center.x, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.z, 0.5f, 1e-5f);
  Bounds tilted = transformBounds(unit, Vec3(0.f), Quat::euler(0.f, 45.f, 0.f), Vec3(1.f));
  EXPECT_NEAR(tilted.extents.x, std::sqrt(0.5f), 1e-5f);
}

TEST(MeshTest, GeneratedMeshesKeepOnlyWholeTrianglesAndGetOutwardNormals) {
  auto m = std::make_shared<Mesh>("Tri");
  m->setVertices({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
  auto v = m->version();
  m->setIndices({0, 1, 2, 0, 1, 7, 2, 1});  // a good triangle, one naming vertex 7, a partial one
  EXPECT_EQ(m->indices(), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_GT(m->version(), v);
  m->recalculateNormals();
  // Counter-clockwise seen from -z, so the front faces a camera looking along +z.
  EXPECT_NEAR(m->normals()[0].z, -1.f, 1e-5f);
  EXPECT_EQ(m->bounds().center, Vec3(0.5f, 0.5f, 0.f));
  std::string why;
  World world;
  Content& content = world.content();
  EXPECT_EQ(content.add(m), m);
  EXPECT_EQ(content.find<Mesh>("Tri", why), m);
  EXPECT_EQ(content.find<Mesh>("QUAD", why)->primitive(), PrimitiveType::Quad);
  EXPECT_EQ(content.find<Mesh>("Teapot", why), nullptr);
  EXPECT_NE(why.find("the name of a mesh"), std::string::npos);
  content.add(std::make_shared<Mesh>("Cube"));
  EXPECT_EQ(content.find<Mesh>("Cube", why)->primitive(), PrimitiveType::Cube);  // primitives stay what they are
}

// A renderer keeps the mesh it found until a filter is written or an object freed: what it
// answers must still be its object's first filter's mesh, whatever happened to the filters.
TEST(MeshTest, AMeshRendererDrawsItsObjectsFirstFilterAsItIsNow) {
  World w;
  const MeshRef cube = Mesh::primitiveMesh(PrimitiveType::Cube);
  const MeshRef sphere = Mesh::primitiveMesh(PrimitiveType::Sphere);
  GameObject* o = w.createObject("Thing");
  auto* r = o->addComponent<MeshRenderer>();
  Bounds box;
  EXPECT_EQ(r->mesh(), nullptr);
  EXPECT_FALSE(r->worldBounds(box));
  auto* first = o->addComponent<MeshFilter>();
  EXPECT_EQ(r->mesh(), nullptr) << "a filter without a mesh";
  first->mesh = cube;
  EXPECT_EQ(r->mesh(), cube.get());
  auto* second = o->addComponent<MeshFilter>();
  second->mesh = sphere;
  EXPECT_EQ(r->mesh(), cube.get()) << "the first filter's";
  ASSERT_TRUE(r->worldBounds(box));
  EXPECT_EQ(box.extents, Vec3(0.5f));
  w.destroyImmediate(first);
  EXPECT_EQ(r->mesh(), sphere.get()) << "the filter that is first now";
  first = o->addComponent<MeshFilter>();
  first->mesh = cube;
  EXPECT_EQ(r->mesh(), sphere.get()) << "a filter added later comes after it";
  // An unrelated object freed, then the filter's mesh taken and destroyed with its filter.
  w.destroyImmediate(w.createObject("Other"));
  EXPECT_EQ(r->mesh(), sphere.get());
  second->mesh = nullptr;
  EXPECT_EQ(r->mesh(), nullptr);
  EXPECT_FALSE(r->worldBounds(box));
  w.destroyImmediate(second);
  EXPECT_EQ(r->mesh(), cube.get());
  w.destroyImmediate(first);
  EXPECT_EQ(r->mesh(), nullptr);
  EXPECT_FALSE(r->worldBounds(box));
}

}  // namespace
}  // namespace sv::test
