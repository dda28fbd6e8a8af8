// The immediate-mode GUI records each frame's calls with the state they were made in, and
// its buttons click on taps in top-left pixel coordinates.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/ui/Image.hpp"

namespace sv::test {

// A help panel that draws a few calls every frame and counts its button's clicks.
class HelpPanel : public Behaviour {
  SV_COMPONENT(HelpPanel, Behaviour)
 public:
  int clicks = 0;
  int frames = 0;
  void onGui() override {
    Gui& gui = Gui::of(world());
    ++frames;
    gui.textArea({20.f, 20.f, 300.f, 170.f}, "\n  How to play\n" + std::to_string(frames));
    gui.color = Color(1.f, 1.f, 1.f, 0.5f);
    gui.depth = -1;
    if (gui.button({1000.f, 20.f, 200.f, 80.f}, "Close")) ++clicks;
    gui.color = Color::white();
    gui.depth = 0;
    gui.drawTexture({0.f, 620.f, 100.f, 100.f}, TextureRef{});
  }
};
SV_REGISTER_COMPONENT(HelpPanel)

namespace {

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override { panel = world.createObject("Help")->addComponent<HelpPanel>(); }
  Gui& gui() { return Gui::of(world); }
  void frame() { world.step(1.0 / 60.0); }
  // A tap at this point in pixels from the bottom left, begun and ended between two frames.
  void tap(Vec2 p) {
    world.service<Input>().touchBegin(0, p);
    world.service<Input>().touchEnd(0);
  }
  World world;
  HelpPanel* panel = nullptr;
};

TEST_F(GuiTest, EachFrameRecordsItsOwnCallsWithTheStateTheyWereMadeIn) {
  frame();
  frame();
  auto calls = gui().calls();
  ASSERT_EQ(calls.size(), 3u);  // this frame's only, not the first frame's too
  EXPECT_EQ(calls[0].kind, GuiKind::TextArea);
  EXPECT_EQ(calls[0].rect, (Rect{20.f, 20.f, 300.f, 170.f}));
  EXPECT_EQ(calls[0].text, "\n  How to play\n2");
  EXPECT_EQ(calls[1].kind, GuiKind::Button);
  EXPECT_EQ(calls[1].color.a, 0.5f);
  EXPECT_EQ(calls[1].depth, -1);
  EXPECT_FALSE(calls[1].clicked);
  EXPECT_EQ(calls[2].kind, GuiKind::Texture);
  EXPECT_EQ(calls[2].color, Color::white());
  EXPECT_EQ(gui().find(GuiKind::Button, "Close"), &calls[1]);

  // A disabled behaviour draws nothing: the next frame's record is empty.
  panel->setEnabled(false);
  frame();
  EXPECT_TRUE(gui().calls().empty());
}

TEST_F(GuiTest, AButtonClicksOnATapInsideItCountedFromTheTopLeft) {
  struct Case {
    const char* what;
    Vec2 at;  // pixels from the bottom left of the 1280 x 720 screen
    int clicks;
  };
  const Case cases[] = {
      {"inside: 60 from the top is 660 from the bottom", {1100.f, 660.f}, 1},
      {"the same x near the bottom", {1100.f, 60.f}, 0},
      {"left of it", {900.f, 660.f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    panel->clicks = 0;
    frame();
    tap(c.at);
    frame();
    EXPECT_EQ(panel->clicks, c.clicks);
    EXPECT_EQ(gui().calls()[1].clicked, c.clicks == 1);
    frame();
    EXPECT_EQ(panel->clicks, c.clicks);  // once per tap
  }
}

TEST_F(GuiTest, ATapThatPressedARetainedButtonClicksNoGuiButtonAndADisabledGuiClicksNone) {
  // A retained button over the same pixels as the GUI's "Close" button.
  GameObject* b = world.createObject("Retained");
  b->transform().setPosition({460.f, 300.f, 0.f});  // its centre at (1100, 660)
  b->addComponent<Image>();
  int pressed = 0;
  b->addComponent<Button>()->addListener([&] { ++pressed; });
  frame();
  tap({1100.f, 660.f});
  frame();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(panel->clicks, 0);

  b->setActive(false);
  gui().enabled = false;
  tap({1100.f, 660.f});
  frame();
  EXPECT_EQ(panel->clicks, 0);
  EXPECT_FALSE(gui().calls()[1].enabled);
}

}  // namespace
}  // namespace sv::test
