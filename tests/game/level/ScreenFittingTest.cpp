// Screen fitting and the help panel: screen textures sized by a share of the screen, screen
// fonts scaled with its height, the controls panel with the bullet-action presets, and tags
// cleared on start.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/level/GUIAspectRatioScale.hpp"
#include "game/level/GUITextResize.hpp"
#include "game/level/HowTo.hpp"
#include "game/level/InteractiveTagSetter.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/GUIText.hpp"
#include "platform/ui/GUITexture.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/weapons/ActionCamera.hpp"

namespace sv::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(GUIAspectRatioScale, SizesByAShareOfOneDimensionKeepingTheTextureShape) {
  struct Case {
    const char* what;
    SizeBy by;
    float percent;
    int texW, texH;  // 0: no texture
    const char* texName;
    Vec3 expected;  // on 1920 x 1080
  };
  // Turns a share of the width into the share of the height with the same number of pixels.
  const float wide = 1920.f / 1080.f;
  // The scale is a share of the screen on each axis. By width, 20 % is 384 pixels; a 256 x 128
  // texture is half as high, 192 pixels, or 0.1778 of 1080. By height, 20 % is 216 pixels and the
  // width 432, or 0.225 of 1920. Without a texture, or with an unnamed one, sizePercent is ignored
  // and the result is a square of 0.1 of the chosen dimension.
  const Case cases[] = {
      {"width, 20 %, 256 x 128", SizeBy::Width, 20.f, 256, 128, "fit-wide", {0.2f, 0.1f * wide, 1.f}},
      {"height, 20 %, 256 x 128", SizeBy::Height, 20.f, 256, 128, "fit-wide", {0.4f / wide, 0.2f, 1.f}},
      {"width, no texture", SizeBy::Width, 20.f, 0, 0, "", {0.1f, 0.1f * wide, 1.f}},
      {"height, no texture", SizeBy::Height, 20.f, 0, 0, "", {0.1f / wide, 0.1f, 1.f}},
      {"a texture without a name", SizeBy::Width, 50.f, 64, 64, "", {0.1f, 0.1f * wide, 1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Screen::of(world).setSize(1920, 1080);
    GameObject* o = world.createObject("Logo");
    auto* element = o->addComponent<GUITexture>();
    if (c.texW > 0) element->texture = std::make_shared<const Texture>(c.texName, c.texW, c.texH);
    auto* fit = o->addComponent<GUIAspectRatioScale>();
    fit->sizeBy = c.by;
    fit->sizePercent = c.percent;
    // The size is applied in the first frame and not when the component is added, so the fields
    // may be set after addComponent.
    world.step(kFrame);
    const Vec3 s = o->transform().localScale();
    EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
    EXPECT_EQ(s.z, 1.f);
  }
}

TEST(GUIAspectRatioScale, IsAppliedOnceAndNotAgainWhenTheScreenChanges) {
  World world;
  Screen::of(world).setSize(1920, 1080);
  GameObject* o = world.createObject("Logo");
  o->addComponent<GUITexture>()->texture = std::make_shared<const Texture>("fit-square", 100, 100);
  o->addComponent<GUIAspectRatioScale>()->sizePercent = 10.f;
  world.step(kFrame);
  const Vec3 first = o->transform().localScale();
  // On a square screen a square texture needs equal x and y, which 1920 x 1080 does not give, so a
  // second fitting would change the scale.
  Screen::of(world).setSize(800, 800);
  world.step(kFrame);
  EXPECT_EQ(o->transform().localScale(), first);
}

TEST(GUITextResize, ScalesTheFontWithTheScreenHeightRoundingHalvesToEven) {
  struct Case {
    int fontSize, basicHeight, screenHeight, expected;
  };
  // The font is multiplied by screen height over basicHeight: 20 * 1080 / 480 = 45. The two halves
  // together pin the rounding: 4.5 goes down to 4 and 3.5 up to 4, while rounding halves up would
  // give 5 and cutting them off would give 3.
  const Case cases[] = {
      {20, 480, 1080, 45},
      {5, 480, 432, 4},  // 4.5
      {7, 480, 240, 4},  // 3.5
      {16, 480, 480, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenHeight);
    World world;
    Screen::of(world).setSize(1000, c.screenHeight);
    // The font is resized as the build ends, with no frame run, so both font size and basicHeight
    // must be set before endBuild.
    world.beginBuild();
    GameObject* o = world.createObject("Label");
    auto* text = o->addComponent<GUIText>();
    text->fontSize = c.fontSize;
    o->addComponent<GUITextResize>()->basicHeight = c.basicHeight;
    world.endBuild();
    EXPECT_EQ(text->fontSize, c.expected);
  }
}

TEST(GUITextResize, AZeroBasicHeightKeepsTheFontAndSaysSo) {
  World world;
  LogCapture log;
  world.beginBuild();
  GameObject* o = world.createObject("Label");
  auto* text = o->addComponent<GUIText>();
  text->fontSize = 20;
  // Zero would be the divisor of the scale; the font is left alone and the message names the
  // object and the size kept.
  o->addComponent<GUITextResize>()->basicHeight = 0;
  world.endBuild();
  EXPECT_EQ(text->fontSize, 20);
  EXPECT_TRUE(log.contains("GUITextResize on Label: basicHeight 0 is not a screen height, the font size stays 20"));
}

// The panel is judged by the GUI calls it leaves behind, so a test must step the world before
// reading them.
class HowToPanel : public ::testing::Test {
 protected:
  void SetUp() override { help = world.createObject("Help")->addComponent<HowTo>(); }
  // Press and release each get a frame of their own, so that the next pressF counts as a new
  // press.
  void pressF() {
    world.service<Input>().keyEvent(Key::F, true);
    world.step(kFrame);
    world.service<Input>().keyEvent(Key::F, false);
    world.step(kFrame);
  }
  // Gives null when nothing was drawn. The cast is there because Gui::of takes a non-const world;
  // the calls are only read. Fetch the panel again after each step.
  const GuiCall* panel() const {
    auto calls = Gui::of(const_cast<World&>(world)).calls();
    return calls.empty() ? nullptr : &calls[0];
  }
  World world;
  HowTo* help = nullptr;
};

TEST_F(HowToPanel, DrawsTheControlsWithThePresetName) {
  world.step(kFrame);
  const GuiCall* call = panel();
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->kind, GuiKind::TextArea);
  EXPECT_EQ(call->rect, (Rect{20.f, 20.f, 300.f, 170.f}));
  EXPECT_EQ(call->text,
            "\n  How to play\n\n   - Shoot :Left Mouse\n   - Zoom :Right Mouse\n   - Zoom Scale:Scroll Mouse\n"
            "   - Keep Breath :Hold Left Shift\n   - Switch Guns :Q \n   - Change Bullet Action :F \n"
            "     Random Presets");
  EXPECT_EQ(call->style.fontSize, 13);

  // Laid out for 720 pixels of height: a 4K screen gets it three times as large, a small
  // window no smaller than half.
  const std::array<std::pair<int, float>, 3> screens{{{2160, 3.f}, {1080, 1.5f}, {200, 0.5f}}};
  // The factor is height / 720: 2160 gives 3 and 1080 gives 1.5, while 200 would give 0.28 and is
  // held at 0.5.
  for (auto [h, k] : screens) {
    Screen::of(world).setSize(h * 16 / 9, h);
    world.step(kFrame);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->rect, (Rect{20.f * k, 20.f * k, 300.f * k, 170.f * k})) << h;
    // Halves round away from zero here, unlike in GUITextResize: 13 * 1.5 = 19.5 becomes 20 and 13
    // * 0.5 = 6.5 becomes 7.
    EXPECT_EQ(panel()->style.fontSize, static_cast<int>(std::lround(13.f * k))) << h;
  }
}

TEST_F(HowToPanel, FCyclesThePresetsThenRandom) {
  auto* camera = world.createObject("ActionCam")->addComponent<ActionCamera>();
  camera->presets.resize(3);
  camera->presetIndex = 0;
  // Starting from 0 with three presets, the step past the last index gives -1, which stands for
  // random, and the next one returns to 0.
  const std::pair<int, const char*> expected[] = {
      {1, "Preset 1"}, {2, "Preset 2"}, {-1, "Random Presets"}, {0, "Preset 0"}};
  for (const auto& [index, name] : expected) {
    pressF();
    EXPECT_EQ(camera->presetIndex, index);
    EXPECT_EQ(help->presetName(), name);
  }
  world.step(kFrame);
  EXPECT_TRUE(panel()->text.ends_with("\n     Preset 0"));
}

TEST_F(HowToPanel, FWithoutACameraOrWithAnIndexAtTheLimitIsSafe) {
  // With no camera in the world the key has nothing to change, and the name falls back to the
  // random one.
  pressF();
  EXPECT_EQ(help->presetName(), "Random Presets");
  auto* camera = world.createObject("ActionCam")->addComponent<ActionCamera>();
  camera->presets.resize(2);
  // Adding one to the largest int before comparing it would overflow. An index this far past the
  // list must end at -1, as after the last preset.
  camera->presetIndex = std::numeric_limits<int>::max();
  pressF();
  EXPECT_EQ(camera->presetIndex, -1);
  EXPECT_EQ(help->presetName(), "Random Presets");
}

TEST(InteractiveTagSetter, ClearsTheTagsOfItsListOnCreation) {
  World world;
  world.beginBuild();
  GameObject* a = world.createObject("A");
  a->setTag("Enemy");
  GameObject* b = world.createObject("B");
  b->setTag("Player");
  GameObject* keep = world.createObject("Keep");
  keep->setTag("Enemy");
  auto* setter = world.createObject("Setter")->addComponent<InteractiveTagSetter>();
  // Set before endBuild, because the tags are cleared as the script is created; no frame is run
  // before the checks.
  setter->objects = {&a->transform(), nullptr, &b->transform()};  // an unset entry is passed over
  world.endBuild();
  EXPECT_EQ(a->tag(), "Untagged");
  EXPECT_EQ(b->tag(), "Untagged");
  EXPECT_EQ(keep->tag(), "Enemy");
  // A was made earlier with the same tag, so the lookup must also have dropped it, not just the
  // tag string.
  EXPECT_EQ(world.findWithTag("Enemy"), keep);
}

// Added outside a build, so the script is created at once with its list still empty.
TEST(InteractiveTagSetter, AnEmptyListDoesNothing) {
  World world;
  GameObject* a = world.createObject("A");
  a->setTag("Enemy");
  world.createObject("Setter")->addComponent<InteractiveTagSetter>();
  EXPECT_EQ(a->tag(), "Enemy");
}

}  // namespace
}  // namespace sv::game
