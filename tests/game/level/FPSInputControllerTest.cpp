// The first-person input bridge: touch areas forwarded to the kit's controller and guns.
#include <gtest/gtest.h>

#include "game/level/FPSInputController.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/GunHolder.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    level.frame();
    level.controller->ExitCar();
    GameObject* p = level.player();
    bridge = p->getComponent<FPSInputController>();
    holder = p->getComponent<GunHolder>();
    fps = p->getComponent<FirstPersonController>();
    // Apart from each other on a 1280 x 720 screen.
    bridge->touchMove.rect = {0.f, 0.f, 200.f, 200.f};
    place(bridge->touchAim, {0.f, 0.f, 400.f, 300.f}, TouchAnchor::BottomRight);
    place(bridge->touchShoot, {0.f, 0.f, 100.f, 100.f}, TouchAnchor::TopRight);
    place(bridge->touchZoom, {0.f, 0.f, 100.f, 100.f}, TouchAnchor::TopLeft);
    holder->current()->fireRate = 1000.f;  // the gun turns every request into a shot
    level.frame();
  }
  static void place(TouchArea& a, Rect r, TouchAnchor anchor) {
    a.rect = r;
    a.anchor = anchor;
  }
  Input& input() { return level.world.service<Input>(); }
  HuntLevel level;
  FPSInputController* bridge = nullptr;
  GunHolder* holder = nullptr;
  FirstPersonController* fps = nullptr;
};

TEST_F(Bridge, AFingerHeldOnTheFireAreaAsksForAShotEveryFrame) {
  input().touchBegin(1, {1230.f, 670.f});
  for (int i = 0; i < 4; ++i) level.frame();
  EXPECT_EQ(holder->current()->shots(), 4);
}

TEST_F(Bridge, ZoomTogglesOncePerLift) {
  input().touchBegin(2, {50.f, 670.f});
  for (int i = 0; i < 3; ++i) level.frame();
  EXPECT_FALSE(holder->current()->zoomed());
  input().touchEnd(2);
  level.frame();
  level.frame();
  EXPECT_TRUE(holder->current()->zoomed());
}

TEST_F(Bridge, MovesByTheStickAndAimsByTheDragScaled) {
  input().touchBegin(3, {100.f, 100.f});
  input().touchBegin(4, {1000.f, 100.f});
  level.frame();
  const float yaw = fps->yaw(), pitch = fps->pitch();
  input().touchMove(3, {100.f, 150.f});
  input().touchMove(4, {1020.f, 110.f});
  level.frame();
  EXPECT_NEAR(fps->moveDirection.x, 0.f, 1e-4f);
  EXPECT_GT(fps->moveDirection.z, 0.f);
  EXPECT_NEAR(fps->yaw() - yaw, 20.f * 0.05f, 1e-3f);
  EXPECT_NEAR(fps->pitch() - pitch, -10.f * 0.05f, 1e-3f);
}

TEST_F(Bridge, DisabledItNeitherMovesNorFires) {
  bridge->setEnabled(false);
  input().touchBegin(1, {1230.f, 670.f});
  input().touchBegin(3, {100.f, 100.f});
  level.frame();
  input().touchMove(3, {100.f, 180.f});
  level.frame();
  EXPECT_EQ(holder->current()->shots(), 0);
  EXPECT_EQ(fps->moveDirection, Vec3(0.f));
}

TEST_F(Bridge, SwitchGunWrapsAndASingleGunStaysCurrent) {
  bridge->SwitchGun();
  EXPECT_EQ(holder->currentIndex, 1);
  bridge->SwitchGun();
  EXPECT_EQ(holder->currentIndex, 0);
  holder->guns = {holder->current()};
  bridge->SwitchGun();
  EXPECT_EQ(holder->currentIndex, 0);
}

TEST_F(Bridge, KeysAndTheMouseWalkLookShootScopeAndSwitchThroughTheActionTable) {
  input().keyEvent(Key::W, true);
  input().keyEvent(Key::D, true);
  input().mouseMotion({16.f, 8.f});
  const float yaw = fps->yaw(), pitch = fps->pitch();
  level.frame();
  EXPECT_EQ(fps->moveDirection, Vec3(1.f, 0.f, 1.f));
  EXPECT_NEAR(fps->yaw() - yaw, 16.f * bridge->MouseSensMult, 1e-3f);
  EXPECT_NEAR(fps->pitch() - pitch, -8.f * bridge->MouseSensMult, 1e-3f);
  input().keyEvent(Key::W, false);
  input().keyEvent(Key::D, false);
  // Scoped, the same travel turns the view less, by the scope's magnification.
  holder->current()->zoomFieldOfView = 20.f;
  holder->swayDegrees = 0.f;
  input().keyEvent(Key::Mouse1, true);
  level.frame();
  ASSERT_TRUE(holder->current()->zoomed());
  const float before = fps->yaw();
  input().mouseMotion({16.f, 0.f});
  level.frame();
  EXPECT_NEAR(fps->yaw() - before, 16.f * bridge->MouseSensMult * holder->lookScale(), 1e-3f);
  EXPECT_LT(holder->lookScale(), 0.4f);
  input().keyEvent(Key::Mouse0, true);
  level.frame();
  EXPECT_EQ(holder->current()->shots(), 1);
  input().keyEvent(Key::Mouse0, false);
  input().keyEvent(Key::LeftShift, true);
  level.frame();
  EXPECT_TRUE(holder->isSteady());
  // Q on foot: the next gun (and the level controller runs its leave-the-car steps again).
  input().keyEvent(Key::Q, true);
  level.frame();
  EXPECT_EQ(holder->currentIndex, 1);
  input().keyEvent(Key::Q, false);
  level.frame();
  EXPECT_EQ(holder->currentIndex, 1);
}

TEST_F(Bridge, TheQThatLeavesTheCarSwitchesNoGunAndAQuickJumpStillJumps) {
  level.controller->EnterCar();
  level.frame();
  // Pressed and released within one frame: the car is left, on the frame the bridge wakes.
  input().keyEvent(Key::Q, true);
  input().keyEvent(Key::Q, false);
  level.frame();
  ASSERT_FALSE(level.controller->playerInCar);
  level.frame();
  EXPECT_EQ(holder->currentIndex, 0);
  // Standing on the ground, a tap of Space shorter than a frame lifts the player.
  GameObject* ground = level.world.createObject("Floor");
  ground->transform().setPosition({0.f, -0.5f, -300.f});
  ground->addComponent<BoxCollider>()->setSize({50.f, 1.f, 50.f});
  level.player()->transform().setPosition({0.f, 0.05f, -300.f});
  fps->stopFalling();
  fps->gravity = 20.f;  // the test level has no ground of its own and no gravity
  for (int i = 0; i < 20 && !fps->isGrounded(); ++i) level.frame();
  ASSERT_TRUE(fps->isGrounded());
  input().keyEvent(Key::Space, true);
  input().keyEvent(Key::Space, false);
  level.frame();
  level.frame();
  EXPECT_FALSE(fps->isGrounded());
}

}  // namespace
}  // namespace sv::game::test
