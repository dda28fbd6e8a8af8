// The HUD's layout helpers: the mini-map and its frame kept in one square at the top-right
// corner on every screen shape, and the parts of the HUD hidden beneath a panel or the scope
// and given back exactly as they were.
#include <gtest/gtest.h>

#include <array>

#include "game/level/HowTo.hpp"
#include "game/level/HudCover.hpp"
#include "game/level/MapCorner.hpp"
#include "game/level/NarrowFit.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GUITexture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv::game {
namespace {

// One step is enough for the map corner, the narrow fit and the scoped cover to act, so those
// tests change the screen or the gun, step once and read the result. The panel's cover needs no
// step at all: switching the panel on or off hides or returns the HUD at once. The worlds are
// small and put together by hand, and the expected numbers are worked out from the screen size.
constexpr double kFrame = 1.0 / 60.0;

TEST(MapCorner, TheMapAndItsFrameShareOneSquareInTheTopRightCorner) {
  World world;
  world.beginBuild();
  Camera* map = world.createObject("MapCamera")->addComponent<Camera>();
  GameObject* frame = world.createObject("MapFrame");
  frame->addComponent<GUITexture>();
  auto* corner = frame->addComponent<MapCorner>();
  corner->mapCamera = map;
  world.endBuild();
  struct Case {
    int w, h;
    float side;  // pixels
  };
  // The side is 0.4 of the height as long as the width allows it: 720 gives 288 and 768 gives
  // 307.2. In portrait that would be 512 of 720 pixels, so 0.45 of the width applies instead,
  // which is 324.
  const std::array<Case, 5> screens{{
      {1280, 720, 288.f},
      {1024, 768, 307.2f},
      {2560, 1080, 432.f},
      {3840, 2160, 864.f},
      {720, 1280, 324.f},  // portrait: the width limits it
  }};
  for (const Case& c : screens) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::of(world).setSize(c.w, c.h);
    world.step(kFrame);
    const float W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    // The rectangle holds fractions of the screen with y counted from the bottom, so it is
    // multiplied by the width or the height to get pixels.
    const Rect r = map->rect;
    EXPECT_NEAR(r.width * W, c.side, 0.01f);
    EXPECT_NEAR(r.height * H, c.side, 0.01f);
    // Both margins are measured by the height, the right one too, so the gap looks the same on
    // both sides. On a screen 720 high it is 10.8 pixels.
    EXPECT_NEAR((1.f - r.x - r.width) * W, 0.015f * H, 0.01f) << "right margin";
    EXPECT_NEAR((1.f - r.y - r.height) * H, 0.015f * H, 0.01f) << "top margin";
    // the frame's box (centred on its point, sized by its scale) is the map's
    const Vec3 p = frame->transform().localPosition(), s = frame->transform().localScale();
    EXPECT_NEAR((p.x - s.x / 2.f) * W, r.x * W, 0.01f);
    EXPECT_NEAR((p.y - s.y / 2.f) * H, r.y * H, 0.01f);
    EXPECT_NEAR(s.x * W, c.side, 0.01f);
    EXPECT_NEAR(s.y * H, c.side, 0.01f);
  }
}

TEST(NarrowFit, APartMovesAndShrinksOnANarrowScreenAndComesBackExactly) {
  World world;
  world.beginBuild();
  GameObject* layer = world.createObject("Canvas");
  // The canvas is 720 units high on every screen, so its width in units depends on the shape
  // alone: 720 by 1280 pixels gives 720 * 720 / 1280 = 405.
  layer->addComponent<Canvas>()->referenceHeight = 720.f;
  GameObject* block = world.createObject("Buttons", &layer->transform());
  block->transform().setLocalPosition(Vec3(100.f, 50.f, 0.f));
  auto* fit = block->addComponent<NarrowFit>();
  // The limit lies between the 960 units of a 4:3 screen, which keeps its layout, and the 405 of
  // the portrait one, which gets the offset and the half scale.
  fit->minWidth = 918.f;
  fit->offset = Vec2(0.f, 202.f);
  fit->scale = 0.5f;
  GameObject* label = world.createObject("Label", &block->transform());
  label->transform().setLocalPosition(Vec3(20.f, 0.f, 0.f));
  Image* box = label->addComponent<Image>();
  box->anchor = Vec2(0.f, 0.f);  // from the bottom-left corner
  box->size = Vec2(40.f, 20.f);
  world.endBuild();
  struct Case {
    int w, h;
    bool narrow;  // 1280 units wide at 16:9, 960 at 4:3 (kept), 405 at 9:16
  };
  const std::array<Case, 5> screens{{{1280, 720, false},
                                     {1024, 768, false},
                                     {720, 1280, true},
                                     {720, 1280, true},  // a second frame does not fit it twice
                                     {1280, 720, false}}};
  for (const Case& c : screens) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Screen::of(world).setSize(c.w, c.h);
    world.step(kFrame);
    EXPECT_EQ(fit->fitted(), c.narrow);
    // Pixels per canvas unit. Dividing by it lets one set of expected values serve all the
    // screens.
    const float units = static_cast<float>(c.h) / 720.f;
    const Rect r = box->screenRect();
    const float k = c.narrow ? 0.5f : 1.f, lift = c.narrow ? 202.f : 0.f;
    // The label is centred on its point, so half its size is taken off. Fitted, x is 100 + 10 - 10
    // = 100, y is 50 + 202 - 5 = 247 and the size is 20 by 10.
    EXPECT_NEAR(r.x / units, 100.f + 20.f * k - 20.f * k, 0.01f);
    EXPECT_NEAR(r.y / units, 50.f + lift - 10.f * k, 0.01f);
    EXPECT_NEAR(r.width / units, 40.f * k, 0.01f);
    EXPECT_NEAR(r.height / units, 20.f * k, 0.01f);
  }
  // The last screen is wide again, and the comparison is exact: the saved values must be put back,
  // not worked out backwards from the fitted ones.
  EXPECT_EQ(block->transform().localPosition(), Vec3(100.f, 50.f, 0.f));
  EXPECT_EQ(block->transform().localScale(), Vec3(1.f));
}

struct Hud {
  World world;
  GameObject *hud = nullptr, *panel = nullptr;
  Text* score = nullptr;
  Image *coin = nullptr, *off = nullptr;
  HowTo* help = nullptr;
  HudCover* cover = nullptr;
  Gun* gun = nullptr;

  // The flag picks what triggers the cover. A panel's cover starts switched off so that the HUD is
  // visible at first, while the scoped one must stay active to watch the gun.
  explicit Hud(bool whileScoped) {
    world.beginBuild();
    hud = world.createObject("Hud");
    score = hud->addComponent<Text>();
    GameObject* child = world.createObject("Coin", &hud->transform());
    coin = child->addComponent<Image>();
    off = child->addComponent<Image>();
    off->setEnabled(false);  // switched off by the level: stays off
    help = world.createObject("Help", &hud->transform())->addComponent<HowTo>();
    panel = world.createObject("Panel");
    cover = panel->addComponent<HudCover>();
    // Naming the root is enough: the image and the help on its children are covered with it.
    cover->hide = {hud};
    cover->whileScoped = whileScoped;
    if (!whileScoped) panel->setActive(false);
    gun = world.createObject("Rifle")->addComponent<Gun>();
    world.endBuild();
    world.step(kFrame);
  }
  // Not the opposite of hidden(): a HUD that is half covered fails both. The image called off must
  // be disabled in either state, which catches a cover that switches on everything it finds.
  bool shown() const { return score->enabled() && coin->enabled() && help->panelShown && !off->enabled(); }
  bool hidden() const { return !score->enabled() && !coin->enabled() && !help->panelShown && !off->enabled(); }
};

TEST(HudCover, APanelHidesTheHudWhileItShowsAndGivesBackWhatWasOn) {
  Hud h(false);
  EXPECT_TRUE(h.shown());
  h.panel->setActive(true);
  EXPECT_TRUE(h.hidden());
  EXPECT_TRUE(h.help->enabled()) << "the help keeps reading its key";
  // A frame with the panel still up must not make the cover take the hidden state for the one to
  // give back.
  h.world.step(kFrame);
  EXPECT_TRUE(h.hidden());
  h.panel->setActive(false);
  EXPECT_TRUE(h.shown());
  // shown twice over: nothing is hidden twice or given back twice
  h.panel->setActive(true);
  h.panel->setActive(false);
  EXPECT_TRUE(h.shown());
}

TEST(HudCover, TheScopeHidesTheHudWhileAGunLooksThroughIt) {
  Hud h(true);
  EXPECT_TRUE(h.shown());
  // Unlike the panel, the zoom is noticed in the next frame, so a step has to follow each change
  // of the gun.
  h.gun->setZoom(true);
  h.world.step(kFrame);
  EXPECT_TRUE(h.hidden());
  EXPECT_TRUE(h.cover->covering());
  h.gun->setZoom(false);
  h.world.step(kFrame);
  EXPECT_TRUE(h.shown());
  // a zoomed gun the player put away does not count
  h.gun->setZoom(true);
  h.gun->gameObject().setActive(false);
  h.world.step(kFrame);
  EXPECT_TRUE(h.shown());
}

}  // namespace
}  // namespace sv::game
