// The first-person input bridge: touch areas forwarded to the kit's controller and guns.
#include <gtest/gtest.h>

#include "game/level/FPSInputController.hpp"
#include "platform/input/Input.hpp"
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

}  // namespace
}  // namespace sv::game::test
