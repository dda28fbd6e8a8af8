// Interface elements with a life span: overlays that hide themselves, screen texts shown a
// moment after the scene starts.
#include <gtest/gtest.h>

#include "game/level/ButtonHide.hpp"
#include "game/level/DisableByTime.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {
namespace {

constexpr double kFrame = 0.1;  // a tenth of a second, so waits end on exact frames

class TimedUi : public ::testing::Test {
 protected:
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
  }
  // Fields are set before creation and the first showing, as a scene file sets them.
  DisableByTime* overlayWith(float delay) {
    world.beginBuild();
    auto* hide = world.createObject("Overlay")->addComponent<DisableByTime>();
    hide->delay = delay;
    world.endBuild();
    return hide;
  }
  World world;
};

TEST_F(TimedUi, OverlayShownAgainStaysAFullDelayFromTheSecondShowing) {
  GameObject* overlay = &overlayWith(1.f)->gameObject();
  seconds(0.6);
  overlay->setActive(false);
  overlay->setActive(true);
  seconds(0.7);  // 1.3 s after the first showing, 0.7 s after the second
  EXPECT_TRUE(overlay->activeSelf());
  seconds(0.4);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(TimedUi, OverlayReEnabledWhileShownIsNotCutShortByTheEarlierWait) {
  DisableByTime* hide = overlayWith(1.f);
  GameObject* overlay = &hide->gameObject();
  seconds(0.6);
  hide->setEnabled(false);
  hide->setEnabled(true);
  seconds(0.7);
  EXPECT_TRUE(overlay->activeSelf());
  seconds(0.4);
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(TimedUi, OverlayWaitStandsStillWhileTimeIsStopped) {
  for (float scale : {0.f, 1e-9f}) {
    SCOPED_TRACE(scale);
    GameObject* overlay = &overlayWith(0.5f)->gameObject();
    world.setTimeScale(scale);
    seconds(3.0);
    EXPECT_TRUE(overlay->activeSelf());
    world.setTimeScale(1.f);
    seconds(0.6);
    EXPECT_FALSE(overlay->activeSelf());
  }
}

TEST_F(TimedUi, ScreenTextIsHiddenForHideTimeAfterTheSceneStarts) {
  world.beginBuild();
  GameObject* button = world.createObject("EnterCarLabel");
  auto* text = button->addComponent<GUIText>();
  button->addComponent<ButtonHide>()->hideTime = 1.f;
  world.endBuild();
  EXPECT_FALSE(text->enabled());
  seconds(0.9);
  EXPECT_FALSE(text->enabled());
  seconds(0.2);
  EXPECT_TRUE(text->enabled());
}

TEST_F(TimedUi, ButtonHideWithoutAScreenTextDoesNothing) {
  LogCapture log;
  GameObject* plain = world.createObject("Plain");
  plain->addComponent<ButtonHide>();
  seconds(1.5);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(plain->activeSelf());
}

}  // namespace
}  // namespace sv::game
