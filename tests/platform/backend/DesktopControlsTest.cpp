// The devices play the weapon kit's touch areas on foot (virtual fingers that make no taps);
// a paused player, or one in the car, takes no fingers.
#include <gtest/gtest.h>

#include "platform/backend/desktop/DesktopControls.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/TouchArea.hpp"

namespace sv::test {

// Holds four touch areas the way a game's input bridge does and records what they say.
class PadReader : public Behaviour {
  SV_COMPONENT(PadReader, Behaviour)
 public:
  TouchArea touchMove, touchAim, touchShoot, touchZoom;
  Vec2 stick{0.f}, drag{0.f};
  int fired = 0, zooms = 0;
  void update() override {
    stick = touchMove.direction(world(), false);
    drag = touchAim.direction(world(), true);
    if (touchShoot.pressed(world())) ++fired;
    if (touchZoom.released(world())) ++zooms;
  }
  static void describe(Describe<PadReader>& d) {
    d.field("touchMove", &PadReader::touchMove)
        .field("touchAim", &PadReader::touchAim)
        .field("touchShoot", &PadReader::touchShoot)
        .field("touchZoom", &PadReader::touchZoom);
  }
};
SV_REGISTER_COMPONENT(PadReader)

namespace {

using desktop::DesktopControls;
using desktop::DeviceState;

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player = world.createObject("Player");
    player->addComponent<FirstPersonController>();
    pad = player->addComponent<PadReader>();
    pad->touchMove.rect = {40.f, 40.f, 240.f, 240.f};
    pad->touchAim.rect = {40.f, 40.f, 400.f, 300.f};
    pad->touchAim.anchor = TouchAnchor::BottomRight;
    pad->touchShoot.rect = {60.f, 400.f, 160.f, 160.f};
    pad->touchShoot.anchor = TouchAnchor::BottomRight;
    pad->touchZoom.rect = {240.f, 400.f, 120.f, 120.f};
    pad->touchZoom.anchor = TouchAnchor::BottomRight;
    // A button over the whole screen: a virtual finger must never press it.
    GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* b = world.createObject("Everything", &canvas->transform());
    b->addComponent<Image>()->size = {1280.f, 720.f};
    b->addComponent<Button>()->addListener([this] { ++buttonPresses; });
  }
  void frame(const DeviceState& d, bool fingers = true) {
    controls.update(d, fingers);
    world.step(1.0 / 60.0);
  }
  World world;
  DesktopControls controls{world};
  GameObject* player = nullptr;
  PadReader* pad = nullptr;
  int buttonPresses = 0;
};

TEST(TouchRoles, FieldNamesInTheKitsWords) {
  struct Case {
    const char* name;
    std::optional<desktop::TouchRole> role;
  };
  const Case cases[] = {{"touchMove", desktop::TouchRole::Move},   {"touchAim", desktop::TouchRole::Aim},
                        {"lookPad", desktop::TouchRole::Aim},      {"touchShoot", desktop::TouchRole::Fire},
                        {"FireButton", desktop::TouchRole::Fire},  {"touchZoom", desktop::TouchRole::Zoom},
                        {"scope", desktop::TouchRole::Zoom},       {"touchHorn", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(desktop::touchRoleOf(c.name), c.role) << c.name;
}

TEST_F(ControlsTest, OnFootTheDevicesPlayTheTouchAreasWithoutTappingTheInterface) {
  DeviceState walk;
  walk.move = {0.f, 1.f};
  frame(walk);
  EXPECT_TRUE(controls.onFoot());
  frame(walk);
  frame(walk);
  EXPECT_NEAR(pad->stick.x, 0.f, 1e-4f);
  EXPECT_NEAR(pad->stick.y, 1.f, 1e-4f) << "the move stick is held fully forward";

  DeviceState turn = walk;
  turn.aim = {10.f, -4.f};
  frame(turn);
  frame(turn);
  EXPECT_EQ(pad->drag, Vec2(10.f, -4.f) * DesktopControls::kAimGain);
  frame({});
  EXPECT_EQ(pad->drag, Vec2(0.f));
  EXPECT_EQ(pad->stick, Vec2(0.f)) << "let go, the stick is back in the middle";

  // The trigger held for three frames rests on the fire area every frame.
  DeviceState fire;
  fire.fire = true;
  for (int i = 0; i < 3; ++i) frame(fire);
  frame({});
  frame({});
  EXPECT_EQ(pad->fired, 3);

  // One zoom per press and release, however long it is held.
  DeviceState zoom;
  zoom.zoom = true;
  for (int i = 0; i < 4; ++i) frame(zoom);
  frame({});
  frame({});
  EXPECT_EQ(pad->zooms, 1);
  EXPECT_EQ(buttonPresses, 0);
}

TEST_F(ControlsTest, APausedOrDrivingPlayerTakesNoFingers) {
  DeviceState fire;
  fire.fire = true;
  frame(fire);
  frame(fire);
  ASSERT_GT(pad->fired, 0);
  int before = pad->fired;
  // The game freezes its input bridge (a pause, the game over).
  pad->setEnabled(false);
  frame(fire);
  EXPECT_FALSE(controls.onFoot());
  pad->setEnabled(true);
  frame(fire, false);  // the pointer is not captured: no fingers either
  frame(fire, false);
  EXPECT_EQ(pad->fired, before);
  EXPECT_EQ(world.service<Input>().touchCount(), 0);
  // In the car the player's object is inactive.
  player->setActive(false);
  frame(fire);
  EXPECT_FALSE(controls.onFoot());
}

}  // namespace
}  // namespace sv::test
