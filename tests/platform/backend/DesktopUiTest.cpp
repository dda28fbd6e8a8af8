// The interface in a real (hidden) window, over the 3D picture: retained images and texts,
// a screen texture, immediate-mode boxes and pictures (the weapon kit's crosshair among
// them), a 3D text and a sprite with a picture that has a clear half. Needs a display; registered only where xvfb-run exists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/desktop/FrameCollector.hpp"
#include "platform/backend/desktop/Gl.hpp"
#include "platform/backend/desktop/Gui.hpp"
#include "platform/backend/desktop/SceneRenderer.hpp"
#include "platform/backend/desktop/Screenshot.hpp"
#include "platform/backend/desktop/UiPainter.hpp"
#include "platform/backend/desktop/Window.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GUITexture.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextMesh.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv::test {

// Draws a dark box in the top-right corner and a blue picture in the bottom-right one.
class CornerGui : public Behaviour {
  SV_COMPONENT(CornerGui, Behaviour)
 public:
  // Assigned by the test once the component exists and before the first step, so onGui has its
  // picture by then.
  TextureRef blue;
  // Rectangles are x, y, width, height from the top left: the box covers columns 220 to 319 and
  // rows 0 to 39, the picture the same columns and rows 200 to 239. The test reads (300, 30) and
  // (270, 220), so a moved rectangle needs its probe moved too.
  void onGui() override {
    Gui& gui = Gui::of(world());
    gui.box({220.f, 0.f, 100.f, 40.f}, "Box");
    gui.drawTexture({220.f, 200.f, 100.f, 40.f}, blue);
  }
};
SV_REGISTER_COMPONENT(CornerGui)

namespace {

using namespace sv::desktop;

// The window, Screen and the canvas's reference height all take this size, while the probes
// further down are plain numbers worked out for it.
constexpr int kW = 320, kH = 240;

// Fills RGBA pixels row by row in one flat colour. With clearRightHalf, columns from w / 2 on get
// alpha 0 but keep their colour: at width 4, columns 0 and 1 are opaque, 2 and 3 clear. If alpha
// were ignored in drawing, the full colour would show there.
TextureRef plain(const char* name, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool clearRightHalf) {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool clear = clearRightHalf && x >= w / 2;
      px.insert(px.end(), {r, g, b, static_cast<std::uint8_t>(clear ? 0 : 255)});
    }
  return std::make_shared<const Texture>(name, w, h, std::move(px));
}

struct Rgb {
  int r, g, b;
};
Rgb at(const desktop::Image& img, int x, int y) {
  std::uint8_t p[3];
  img.at(x, y, p);
  return {p[0], p[1], p[2]};
}
// Pixels in [x0, x1) x [y0, y1) (from the top left) for which `test` holds.
template <class F>
int count(const desktop::Image& img, int x0, int y0, int x1, int y1, F test) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(at(img, x, y)) ? 1 : 0;
  return n;
}

TEST(DesktopUi, EveryKindOfElementIsDrawnWhereItsModelPutsIt) {
  if (!displayAvailable()) GTEST_SKIP() << "no display";
  std::string error;
  WindowConfig cfg;
  cfg.width = kW;
  cfg.height = kH;
  cfg.hidden = true;
  cfg.vsync = false;
  auto window = Window::open(cfg, error);
  ASSERT_TRUE(window) << error;
  // GL calls need a current context, so the window comes first; being declared later, the renderer
  // and the fonts are also destroyed before it.
  SceneRenderer renderer;
  ASSERT_TRUE(renderer.init(error)) << error;
  desktop::Gui fonts;
  ASSERT_TRUE(fonts.init(*window, error)) << error;

  World world;
  Screen::of(world).setSize(kW, kH);
  world.createObject("Camera")->addComponent<Camera>();  // at the origin, looking along +z

  GameObject* canvas = world.createObject("Canvas");
  // A reference height equal to the screen height makes one canvas unit one pixel, so the sizes
  // below can be checked as pixel boxes.
  canvas->addComponent<Canvas>()->referenceHeight = static_cast<float>(kH);
  auto* red = world.createObject("Red", &canvas->transform())->addComponent<sv::Image>();
  red->color = {1.f, 0.f, 0.f, 1.f};
  // Canvas y runs upwards, so (0, 1) is the top-left corner. The image covers 100 by 40 pixels
  // from there, and the probe at (50, 20) is its middle.
  red->anchor = red->pivot = {0.f, 1.f};
  red->size = {100.f, 40.f};
  GameObject* panel = world.createObject("Panel", &canvas->transform());
  auto* black = panel->addComponent<sv::Image>();
  black->color = {0.f, 0.f, 0.f, 1.f};
  black->anchor = black->pivot = {0.f, 0.f};
  black->size = {120.f, 50.f};
  auto* label = world.createObject("Label", &panel->transform())->addComponent<Text>();
  label->text = "WWW";
  label->fontSize = 32;
  label->anchor = label->pivot = {0.f, 0.f};
  label->size = {120.f, 50.f};
  label->alignment = TextAnchor::MiddleCenter;

  GameObject* screenPicture = world.createObject("Green");
  // GUITexture reads the position as fractions of the screen: 0.85 * 320 = 272 and 0.5 * 240 =
  // 120, which is the pixel probed.
  screenPicture->transform().setPosition({0.85f, 0.5f, 0.f});
  screenPicture->transform().setLocalScale({0.1f, 0.1f, 1.f});
  screenPicture->addComponent<GUITexture>()->texture = plain("ui-test-green", 2, 2, 0, 220, 0, false);
  world.createObject("Corners")->addComponent<CornerGui>()->blue = plain("ui-test-blue", 2, 2, 0, 0, 230, false);

  GameObject* sprite = world.createObject("Sprite");
  // Straight ahead of the camera, so its middle falls on (160, 120). The probes at x = 148 and x =
  // 172 then land 12 pixels into the opaque and the clear half.
  sprite->transform().setPosition({0.f, 0.f, 4.f});
  sprite->addComponent<SpriteRenderer>()->sprite = plain("ui-test-half", 4, 4, 255, 0, 255, true);
  GameObject* words = world.createObject("Words");
  words->transform().setPosition({1.3f, 0.8f, 4.f});
  auto* tm = words->addComponent<TextMesh>();
  tm->text = "IIII";
  tm->anchor = TextAnchor::MiddleCenter;

  // The weapon kit's crosshair, drawn by its gun through the immediate-mode GUI.
  world.createObject("Rifle")->addComponent<Gun>()->crosshair = plain("ui-test-cross", 10, 10, 255, 230, 0, false);

  world.step(1.0 / 60.0);
  FrameCollector collector;
  FrameData frame;
  collector.collect(world, frame);
  int dw = 0, dh = 0;
  window->drawableSize(dw, dh);
  renderer.draw(frame, dw, dh);
  // The interface is painted after the scene has been drawn, so that it lies over the 3D picture;
  // the pixels are read back only once both are done.
  fonts.beginFrame(dh);
  UiPainter painter;
  painter.paint(world, fonts, renderer.textures(), dw, dh);
  fonts.endFrame();
  glFinish();
  desktop::Image img = readFramebuffer(dw, dh);
  if (const char* dir = std::getenv("SAVANNA_TEST_PNG_DIR"))
    savePng(img, (std::filesystem::path(dir) / "interface.png").string(), error);

  auto isWhite = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  Rgb r = at(img, 50, 20);
  EXPECT_TRUE(r.r > 200 && r.g < 40 && r.b < 40) << "the red image fills the top-left corner";
  EXPECT_GT(count(img, 0, 190, 120, 240, isWhite), 30) << "white text on the black panel";
  // The panel has 120 * 50 = 6000 pixels; asking for 2000 black ones leaves room for the letters
  // and their blended edges.
  EXPECT_GT(count(img, 0, 190, 120, 240, [](Rgb p) { return p.r + p.g + p.b < 30; }), 2000) << "the panel itself";
  Rgb g = at(img, 272, 120);
  EXPECT_TRUE(g.g > 180 && g.r < 40 && g.b < 40) << "the screen texture sits at its screen fractions";
  // Both probes are on row 30, so the box is compared with sky at the same height instead of with
  // a fixed colour.
  Rgb box = at(img, 300, 30), sky = at(img, 200, 30);
  EXPECT_LT(box.r + box.g + box.b, (sky.r + sky.g + sky.b) / 2) << "the dark GUI box over the sky";
  Rgb blue = at(img, 270, 220);
  EXPECT_TRUE(blue.b > 200 && blue.r < 40 && blue.g < 40) << "the GUI picture in the bottom-right corner";
  Rgb left = at(img, 148, 120), right = at(img, 172, 120);
  EXPECT_TRUE(left.r > 200 && left.b > 200 && left.g < 60) << "the sprite's picture";
  // The sprite's magenta has equal red and blue, so blue above red cannot come from the picture
  // drawn opaque.
  EXPECT_GT(right.b, right.r) << "its clear half shows the sky behind it";
  EXPECT_GT(count(img, 180, 55, 280, 105, isWhite), 30) << "the 3D text, projected";
  Rgb cross = at(img, 160, 120);
  EXPECT_TRUE(cross.r > 200 && cross.g > 180 && cross.b < 60) << "the gun's crosshair at the centre, over the scene";
}

}  // namespace
}  // namespace sv::test
