// Visibility: a renderer's object hears when the first enabled camera starts seeing it and
// when the last one stops, as cameras turn, switch off, or renderers and objects do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Render.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace sv::test {

// Counts the visibility calls its object receives ("+" visible, "-" invisible).
class SeenProbe : public Behaviour {
  SV_COMPONENT(SeenProbe, Behaviour)
 public:
  std::string calls;
  void onBecameVisible() override { calls += '+'; }
  void onBecameInvisible() override { calls += '-'; }
};
SV_REGISTER_COMPONENT(SeenProbe)

// On becoming visible, destroys another object at once and makes a new visible one.
class Meddler : public Behaviour {
  SV_COMPONENT(Meddler, Behaviour)
 public:
  Ref<GameObject> victim;
  GameObject* made = nullptr;
  void onBecameVisible() override {
    if (GameObject* v = victim.get()) world().destroyImmediate(v);
    made = world().createObject("Made");
    made->transform().setPosition({-1.f, 0.f, 10.f});
    made->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    made->addComponent<MeshRenderer>();
    made->addComponent<SeenProbe>();
  }
};
SV_REGISTER_COMPONENT(Meddler)

namespace {

class VisibilityTest : public ::testing::Test {
 protected:
  // A unit cube at `at` with a probe beside its renderer.
  GameObject* cube(const char* name, Vec3 at) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    o->addComponent<MeshRenderer>();
    o->addComponent<SeenProbe>();
    return o;
  }
  Camera* camera(const char* name, Vec3 at, Vec3 angles) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->transform().setEulerAngles(angles);
    return o->addComponent<Camera>();
  }
  static std::string calls(GameObject* o) { return o->getComponent<SeenProbe>()->calls; }
  void frame() { world.step(1.0 / 60.0); }

  World world;
};

TEST_F(VisibilityTest, VisibilityFollowsACameraAsItTurns) {
  GameObject* ahead = cube("Ahead", {0.f, 0.f, 10.f});
  GameObject* right = cube("Right", {10.f, 0.f, 0.f});
  GameObject* behind = cube("Behind", {0.f, 0.f, -10.f});
  Camera* cam = camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  // Heading in degrees about y, then what each cube has heard so far.
  struct Step {
    float yaw;
    const char *ahead, *right, *behind;
  };
  const Step steps[] = {
      {0.f, "+", "", ""},        // looking along +z
      {20.f, "+", "", ""},       // the cube ahead is still within the 60 degree view
      {90.f, "+-", "+", ""},     // looking along +x
      {180.f, "+-", "+-", "+"},  // looking along -z
      {0.f, "+-+", "+-", "+-"},  // and back
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.yaw);
    cam->transform().setEulerAngles({0.f, s.yaw, 0.f});
    frame();
    EXPECT_EQ(calls(ahead), s.ahead);
    EXPECT_EQ(calls(right), s.right);
    EXPECT_EQ(calls(behind), s.behind);
  }
  EXPECT_TRUE(ahead->getComponent<MeshRenderer>()->isVisible());
  EXPECT_FALSE(right->getComponent<MeshRenderer>()->isVisible());
}

TEST_F(VisibilityTest, EachWayOfNoLongerBeingSeenEndsVisibilityAndUndoingItRestoresIt) {
  struct Case {
    const char* what;
    void (*hide)(GameObject* target, Camera* cam);
    void (*show)(GameObject* target, Camera* cam);
  };
  const Case cases[] = {
      {"camera disabled", [](GameObject*, Camera* c) { c->setEnabled(false); },
       [](GameObject*, Camera* c) { c->setEnabled(true); }},
      {"camera object deactivated", [](GameObject*, Camera* c) { c->gameObject().setActive(false); },
       [](GameObject*, Camera* c) { c->gameObject().setActive(true); }},
      {"renderer disabled", [](GameObject* t, Camera*) { t->getComponent<MeshRenderer>()->setEnabled(false); },
       [](GameObject* t, Camera*) { t->getComponent<MeshRenderer>()->setEnabled(true); }},
      {"object deactivated", [](GameObject* t, Camera*) { t->setActive(false); },
       [](GameObject* t, Camera*) { t->setActive(true); }},
      {"layer not drawn", [](GameObject* t, Camera*) { t->getComponent<MeshRenderer>()->setLayer(5); },
       [](GameObject* t, Camera*) { t->getComponent<MeshRenderer>()->setLayer(0); }},
      {"moved beyond the far plane", [](GameObject* t, Camera*) { t->transform().setPosition({0.f, 0.f, 2000.f}); },
       [](GameObject* t, Camera*) { t->transform().setPosition({0.f, 0.f, 10.f}); }},
      {"moved closer than the near plane", [](GameObject* t, Camera*) { t->transform().setLocalScale(Vec3(0.1f)), t->transform().setPosition({0.f, 0.f, 0.1f}); },
       [](GameObject* t, Camera*) { t->transform().setPosition({0.f, 0.f, 10.f}); }},
      {"mesh taken away", [](GameObject* t, Camera*) { t->getComponent<MeshFilter>()->mesh = nullptr; },
       [](GameObject* t, Camera*) { t->getComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Sphere); }},
      // A renderer keeps its filter's mesh between frames; each way the mesh behind it can
      // change must reach the box it is culled by.
      {"filter destroyed", [](GameObject* t, Camera*) { t->world().destroy(t->getComponent<MeshFilter>()); },
       [](GameObject* t, Camera*) { t->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube); }},
      {"the mesh's own vertices moved away, then back",
       [](GameObject* t, Camera*) {
         auto mesh = std::make_shared<Mesh>();
         mesh->setVertices({{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
         mesh->setIndices({0, 1, 2});
         t->getComponent<MeshFilter>()->mesh = mesh;
         t->world().step(0.0);  // seen with this mesh first
         mesh->setVertices({{-1.f, 0.f, 5000.f}, {1.f, 0.f, 5000.f}, {0.f, 1.f, 5000.f}});
       },
       [](GameObject* t, Camera*) {
         t->getComponent<MeshFilter>()->mesh->setVertices({{-1.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    GameObject* target = w.createObject("Target");
    target->transform().setPosition({0.f, 0.f, 10.f});
    target->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    target->addComponent<MeshRenderer>();
    auto* probe = target->addComponent<SeenProbe>();
    GameObject* co = w.createObject("Cam");
    auto* cam = co->addComponent<Camera>();
    cam->cullingMask = ~(1 << 5);
    w.step(0.0);
    ASSERT_EQ(probe->calls, "+");
    c.hide(target, cam);
    w.step(0.0);
    w.step(0.0);
    EXPECT_EQ(probe->calls, "+-");
    c.show(target, cam);
    w.step(0.0);
    EXPECT_EQ(probe->calls, "+-+");
  }
}

TEST_F(VisibilityTest, ARendererStaysVisibleUntilTheLastCameraStopsSeeingIt) {
  GameObject* target = cube("Target", {0.f, 0.f, 10.f});
  Camera* a = camera("A", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  Camera* b = camera("B", {0.f, 0.f, 20.f}, {0.f, 180.f, 0.f});  // facing it from the other side
  frame();
  EXPECT_EQ(calls(target), "+");
  a->transform().setEulerAngles({0.f, 180.f, 0.f});
  frame();
  EXPECT_EQ(calls(target), "+");  // B still sees it
  b->setEnabled(false);
  frame();
  EXPECT_EQ(calls(target), "+-");
}

TEST_F(VisibilityTest, AnOrthographicMapCameraLookingDownSeesOnlyWhatIsUnderIt) {
  Camera* map = camera("MiniMap", {0.f, 600.f, 0.f}, {90.f, 0.f, 0.f});
  map->orthographic = true;
  map->orthographicSize = 50.f;
  map->farClipPlane = 1000.f;
  Screen::of(world).setSize(200, 100);  // aspect 2: 100 units either side along x, 50 along z
  GameObject* near = cube("Near", {90.f, 250.f, 0.f});
  GameObject* far = cube("Far", {0.f, 250.f, 60.f});
  frame();
  EXPECT_EQ(calls(near), "+");
  EXPECT_EQ(calls(far), "");
}

TEST_F(VisibilityTest, CallsReachEveryBehaviourOfTheObjectAndMayChangeRenderersSafely) {
  GameObject* a = cube("A", {0.f, 0.f, 10.f});
  GameObject* victim = cube("Victim", {1.f, 0.f, 10.f});
  auto* disabledProbe = a->addComponent<SeenProbe>();
  disabledProbe->setEnabled(false);
  auto* meddler = a->addComponent<Meddler>();
  meddler->victim = victim;
  camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  frame();
  EXPECT_EQ(calls(a), "+");
  EXPECT_EQ(disabledProbe->calls, "+");  // disabled behaviours hear it too
  ASSERT_NE(meddler->made, nullptr);
  EXPECT_FALSE(meddler->victim);  // destroyed before its own call was due; it got none
  frame();
  EXPECT_EQ(calls(meddler->made), "+");  // made during the pass, seen from the next one
  EXPECT_EQ(Render::of(world).renderers().size(), 2u);
}

TEST_F(VisibilityTest, SpritesAreSeenByTheirSizeAndScale) {
  GameObject* s = world.createObject("Needle");
  s->transform().setPosition({3.f, 0.f, 4.f});  // just outside the right edge for a point
  auto* sprite = s->addComponent<SpriteRenderer>();
  s->addComponent<SeenProbe>();
  sprite->size = {0.01f, 0.01f};
  Camera* cam = camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  cam->fieldOfView = 40.f;  // half width at z = 4 is 4 × tan(20°) × 16/9 ≈ 2.59
  frame();
  EXPECT_EQ(calls(s), "");
  sprite->size = {2.f, 2.f};
  frame();
  EXPECT_EQ(calls(s), "+");
}

// A model as the animals have them: one root, parts below it, a listener on one part.
TEST_F(VisibilityTest, OnlyListenedOrAskedRenderersAreKeptAndTheirAnswersMatchTheCameras) {
  Camera* cam = camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  GameObject* quiet = world.createObject("Quiet");
  quiet->transform().setPosition({0.f, 0.f, 10.f});
  quiet->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  auto* quietRenderer = quiet->addComponent<MeshRenderer>();
  GameObject* heard = cube("Heard", {2.f, 0.f, 10.f});
  frame();
  EXPECT_EQ(calls(heard), "+");
  // Never asked and nobody listens: the pass leaves it alone, a question still gets the truth.
  EXPECT_TRUE(quietRenderer->isVisible());
  cam->transform().setEulerAngles({0.f, 180.f, 0.f});
  EXPECT_FALSE(quietRenderer->isVisible());
  // Once asked, the pass keeps it, and a listener added later hears the change.
  frame();
  EXPECT_FALSE(quietRenderer->isVisible());
  EXPECT_EQ(calls(heard), "+-");
  auto* late = quiet->addComponent<SeenProbe>();
  cam->transform().setEulerAngles({0.f, 0.f, 0.f});
  frame();
  EXPECT_TRUE(quietRenderer->isVisible());
  EXPECT_EQ(late->calls, "+");
  EXPECT_EQ(calls(heard), "+-+");
  // Renderers nobody hears come and go (the last in the list takes a freed place) and the
  // heard ones keep their answers.
  GameObject* filler = world.createObject("Filler");
  filler->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  filler->addComponent<MeshRenderer>();
  GameObject* heard2 = cube("Heard2", {-2.f, 0.f, 10.f});
  frame();
  world.destroyImmediate(filler);
  world.destroyImmediate(quiet);
  cam->transform().setEulerAngles({0.f, 180.f, 0.f});
  frame();
  EXPECT_EQ(calls(heard), "+-+-");
  EXPECT_EQ(calls(heard2), "+-");
}

TEST_F(VisibilityTest, PartsOfOneRootAreDecidedOneByOneWhereAViewCutsThroughTheRoot) {
  // A wide model: its left part in view, its right part outside, its box across the edge;
  // then the model wholly inside and wholly behind.
  GameObject* root = world.createObject("Model");
  root->transform().setPosition({0.f, 0.f, 10.f});
  auto part = [&](const char* name, Vec3 local) {
    GameObject* o = cube(name, Vec3(0.f));
    o->transform().setParent(&root->transform(), false);
    o->transform().setLocalPosition(local);
    return o;
  };
  GameObject* left = part("Left", {0.f, 0.f, 0.f});
  GameObject* right = part("Right", {40.f, 0.f, 0.f});
  GameObject* hidden = part("OtherLayer", {1.f, 0.f, 0.f});
  hidden->getComponent<MeshRenderer>()->setLayer(8);
  Camera* cam = camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  cam->cullingMask = ~(1 << 8);
  frame();
  EXPECT_EQ(calls(left), "+");
  EXPECT_EQ(calls(right), "");
  EXPECT_EQ(calls(hidden), "");  // inside the view, on a layer the camera does not draw
  right->transform().setLocalPosition({2.f, 0.f, 0.f});
  frame();
  EXPECT_EQ(calls(right), "+");
  root->transform().setPosition({0.f, 0.f, -20.f});
  frame();
  EXPECT_EQ(calls(left), "+-");
  EXPECT_EQ(calls(right), "+-");
  // The draw list's culling gives each renderer the cameras that see it now.
  root->transform().setPosition({0.f, 0.f, 10.f});
  Camera* map = camera("Map", {0.f, 600.f, 0.f}, {90.f, 0.f, 0.f});
  map->orthographic = true;
  map->orthographicSize = 12.f;  // 12 units north and south of it: the model is on the map
  map->farClipPlane = 1000.f;
  std::vector<Camera*> both{cam, map};
  std::vector<std::uint32_t> seen;
  Render& render = Render::of(world);
  render.cull(both, seen);
  ASSERT_EQ(seen.size(), render.renderers().size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const std::string& name = render.renderers()[i]->gameObject().name();
    EXPECT_EQ(seen[i], name == "OtherLayer" ? 2u : 3u) << name;  // only the map draws layer 8
  }
}

// A branch of a root that nothing moved keeps its members' boxes from pass to pass: every
// way its members can change while it stands, and every move at any depth, still shows.
TEST_F(VisibilityTest, AHerdUnderOneRootIsSeenAnimalByAnimalAsTheyMoveAtAnyDepth) {
  GameObject* herd = world.createObject("Herd");
  auto animal = [&](const char* name, Vec3 at) {
    GameObject* a = world.createObject(name, &herd->transform());
    a->transform().setLocalPosition(at);
    GameObject* body = world.createObject("Body", &a->transform());
    GameObject* leg = cube("Leg", Vec3(0.f));
    leg->transform().setParent(&body->transform(), false);
    return leg;
  };
  GameObject* near = animal("Near", {0.f, 0.f, 10.f});
  GameObject* far = animal("Far", {40.f, 0.f, 10.f});
  camera("Cam", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(calls(near), "+");
  EXPECT_EQ(calls(far), "");

  far->transform().setLocalPosition({-39.f, 0.f, 0.f});  // the deepest part, by code
  frame();
  EXPECT_EQ(calls(far), "+");
  near->transform().parent()->setLocalPosition({0.f, 0.f, -20.f});  // a part between
  frame();
  EXPECT_EQ(calls(near), "+-");
  near->transform().parent()->setLocalPosition({0.f, 0.f, 0.f});
  frame();
  herd->transform().setPosition({0.f, 0.f, -40.f});  // the root, above every animal
  frame();
  EXPECT_EQ(calls(near), "+-+-");
  EXPECT_EQ(calls(far), "+-");
  herd->transform().setPosition({0.f, 0.f, 0.f});
  frame();
  EXPECT_EQ(calls(near), "+-+-+");

  // Standing still: its renderer switched off and on, its mesh taken and given back.
  auto* r = near->getComponent<MeshRenderer>();
  r->setEnabled(false);
  frame();
  r->setEnabled(true);
  frame();
  EXPECT_EQ(calls(near), "+-+-+-+");
  near->getComponent<MeshFilter>()->mesh = nullptr;
  frame();
  near->getComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  frame();
  EXPECT_EQ(calls(near), "+-+-+-+-+");
  // Moved while switched off, then switched on with nothing moving: its box is where it is.
  r->setEnabled(false);
  near->transform().setLocalPosition({0.f, 0.f, -30.f});
  frame();
  frame();
  r->setEnabled(true);
  frame();
  EXPECT_EQ(calls(near), "+-+-+-+-+-");
}

}  // namespace
}  // namespace sv::test
