// Screen texts and textures placed and sized in screen fractions, retained elements in
// hierarchy order, and 3D text seen by cameras.
#include <gtest/gtest.h>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GUIText.hpp"
#include "platform/ui/GUITexture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextMesh.hpp"
#include "platform/ui/Ui.hpp"

namespace sv::test {

class TapCounter : public Behaviour {
  SV_COMPONENT(TapCounter, Behaviour)
 public:
  int taps = 0;
  void onTap() override { ++taps; }
};
SV_REGISTER_COMPONENT(TapCounter)

namespace {

TEST(ScreenElementsTest, ScreenTexturesAreSizedInFractionsOfTheScreen) {
  World w;
  Screen::of(w).setSize(1920, 1080);
  GameObject* o = w.createObject("Logo");
  o->transform().setPosition({0.5f, 0.25f, 0.f});
  o->transform().setLocalScale({0.2f, 0.1f, 1.f});
  auto* t = o->addComponent<GUITexture>();
  EXPECT_EQ(t->screenRect(), (Rect{768.f, 216.f, 384.f, 108.f}));
  t->pixelInset = {-10.f, 5.f, 20.f, -10.f};
  EXPECT_EQ(t->screenRect(), (Rect{758.f, 221.f, 404.f, 98.f}));
  // The same fractions on another screen give the same share of it.
  Screen::of(w).setSize(1280, 720);
  t->pixelInset = {};
  EXPECT_EQ(t->screenRect(), (Rect{512.f, 144.f, 256.f, 72.f}));
  EXPECT_EQ(Ui::of(w).hitTest({640.f, 180.f}), o);
  EXPECT_EQ(Ui::of(w).hitTest({100.f, 180.f}), nullptr);
}

TEST(ScreenElementsTest, SceneFilesPlaceScreenElements) {
  World w;
  std::string error;
  SceneDocument doc = *SceneDocument::parse("hud.json", R"({"objects": [
    {"name": "Claw", "position": [0.5, 0.5, 2], "scale": [0.5, 0.5, 1],
     "components": [{"type": "GUITexture", "color": "#ff000080", "pixelInset": {"x": 0, "y": 0, "width": 10, "height": 10}}]},
    {"name": "Count", "position": [0.1, 0.9, 0],
     "components": [{"type": "GUIText", "text": "3", "fontSize": 30, "anchor": "MiddleCenter", "enabled": false}]}
  ]})", error);
  ASSERT_TRUE(buildObjects(w, doc, error)) << error;
  auto* claw = w.find("Claw")->getComponent<GUITexture>();
  EXPECT_EQ(claw->screenRect(), (Rect{320.f, 180.f, 650.f, 370.f}));
  EXPECT_NEAR(claw->color.a, 128.f / 255.f, 1e-6f);
  auto* count = w.find("Count")->getComponent<GUIText>();
  EXPECT_EQ(count->anchor, TextAnchor::MiddleCenter);
  EXPECT_FALSE(count->enabled());
  std::vector<ScreenElement*> drawn;
  Ui::of(w).screenElementsInDrawOrder(drawn);
  EXPECT_EQ(drawn, (std::vector<ScreenElement*>{claw}));  // the disabled text is not drawn
}

TEST(ScreenElementsTest, ScreenTextsHangFromTheirPointByTheirAnchor) {
  World w;
  GameObject* o = w.createObject("Timer");
  o->transform().setPosition({1.f, 1.f, 0.f});  // the top-right corner of 1280 x 720
  auto* t = o->addComponent<GUIText>();
  t->text = "Time: 90.00";  // 11 characters
  t->fontSize = 20;
  t->anchor = TextAnchor::UpperRight;
  t->pixelOffset = {-10.f, -10.f};
  EXPECT_EQ(t->screenPoint(), Vec2(1280.f, 720.f));
  Rect r = t->screenRect();
  EXPECT_FLOAT_EQ(r.xMax(), 1270.f);
  EXPECT_FLOAT_EQ(r.yMax(), 710.f);
  EXPECT_FLOAT_EQ(r.width, 11 * 0.6f * 20.f);
  EXPECT_FLOAT_EQ(r.height, 24.f);
}

TEST(ScreenElementsTest, RetainedElementsDrawInHierarchyOrderAndCanvasesByTheirSortingOrder) {
  World w;
  auto canvas = [&](const char* name, int order) {
    GameObject* c = w.createObject(name);
    c->addComponent<Canvas>()->sortingOrder = order;
    return c;
  };
  auto element = [&](const char* name, GameObject* parent) {
    GameObject* o = w.createObject(name, &parent->transform());
    o->addComponent<Image>();
    return o;
  };
  GameObject* top = canvas("Top", 5);
  GameObject* hud = canvas("Hud", 0);
  GameObject* panel = element("Panel", hud);
  GameObject* later = element("Later", hud);
  GameObject* inPanel = element("InPanel", panel);
  GameObject* dialog = element("Dialog", top);
  std::vector<Graphic*> order;
  Ui::of(w).graphicsInDrawOrder(order);
  std::vector<std::string> names;
  for (Graphic* g : order) names.push_back(g->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"Panel", "InPanel", "Later", "Dialog"}));
  // All stacked on one point: the tap goes to the one drawn last.
  EXPECT_EQ(Ui::of(w).hitTest({640.f, 360.f}), dialog);
  dialog->setActive(false);
  EXPECT_EQ(Ui::of(w).hitTest({640.f, 360.f}), later);
  later->transform().setSiblingIndex(0);
  EXPECT_EQ(Ui::of(w).hitTest({640.f, 360.f}), inPanel);
  inPanel->getComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(Ui::of(w).hitTest({640.f, 360.f}), panel);
}

TEST(ScreenElementsTest, A3DTextIsSeenByItsTextsSize) {
  World w;
  GameObject* cam = w.createObject("Cam");
  cam->addComponent<Camera>();
  GameObject* label = w.createObject("Label");
  label->transform().setPosition({-40.f, 0.f, 20.f});  // left of the view at this distance
  auto* t = label->addComponent<TextMesh>();
  t->anchor = TextAnchor::MiddleLeft;
  t->characterSize = 1.f;
  t->fontSize = 10;  // one unit a line, 0.6 a character
  w.step(0.0);
  EXPECT_FALSE(t->isVisible());  // no text: nothing to see
  t->text = "Checkpoint";
  w.step(0.0);
  EXPECT_FALSE(t->isVisible());  // 6 units wide, still out of view
  t->text = std::string(40, 'x');  // 24 units: reaches into the view
  w.step(0.0);
  EXPECT_TRUE(t->isVisible());
}

TEST(ScreenElementsTest, ATapOnNoElementGoesThroughTheCameraToTheColliderUnderIt) {
  World w;
  Ui::of(w);  // a scene without interface elements: the app makes the service
  w.createObject("Cam")->addComponent<Camera>();
  GameObject* link = w.createObject("Link");
  link->transform().setPosition({0.f, 0.f, 10.f});
  link->addComponent<BoxCollider>();
  auto* counter = link->addComponent<TapCounter>();
  w.step(1.0 / 60.0);
  auto tap = [&](Vec2 from, Vec2 to) {
    Input& in = w.service<Input>();
    in.touchBegin(0, from);
    w.step(1.0 / 60.0);
    in.touchMove(0, to);
    in.touchEnd(0);
    w.step(1.0 / 60.0);
  };
  tap({640.f, 360.f}, {645.f, 362.f});  // the box covers the middle of the screen
  EXPECT_EQ(counter->taps, 1);
  tap({640.f, 360.f}, {100.f, 100.f});  // slid off it
  tap({100.f, 100.f}, {100.f, 100.f});  // beside it
  EXPECT_EQ(counter->taps, 1);
  // An interface element in front takes the tap.
  GameObject* panel = w.createObject("Panel");
  panel->addComponent<Image>();
  tap({640.f, 360.f}, {640.f, 360.f});
  EXPECT_EQ(counter->taps, 1);
  panel->setActive(false);
  tap({640.f, 360.f}, {640.f, 360.f});
  EXPECT_EQ(counter->taps, 2);
}

}  // namespace
}  // namespace sv::test
