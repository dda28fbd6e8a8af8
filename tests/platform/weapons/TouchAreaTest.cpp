// Touch areas follow one finger from its landing to its lift: pressed while it rests,
// released the frame it lifts or is cancelled, a drag per frame and a stick from the landing.
#include <array>

#include <gtest/gtest.h>

#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/weapons/TouchArea.hpp"

namespace sv::test {
namespace {

class TouchAreaTest : public ::testing::Test {
 protected:
  TouchAreaTest() {
    area.rect = {0.f, 0.f, 100.f, 100.f};  // bottom-left corner of the screen
  }
  Input& in() { return world.service<Input>(); }
  void frame() { world.step(1.0 / 60.0); }
  World world;
  TouchArea area;
};

TEST_F(TouchAreaTest, PressedAndReleasedFollowTheTouchPhases) {
  struct Frame {
    const char* event;  // fed before the frame
    bool pressed, released, held;
  };
  const std::array<Frame, 9> frames{{
      {"begin", true, false, true},    // just landed
      {"", true, false, true},         // held still
      {"move", false, false, true},    // moving: not resting
      {"", true, false, true},         // still again
      {"end", false, true, false},     // lifted
      {"", false, false, false},
      {"begin", true, false, true},
      {"cancel", false, true, false},  // a cancelled touch counts as a lift
      {"", false, false, false},
  }};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    SCOPED_TRACE("frame " + std::to_string(i) + " " + f.event);
    std::string e = f.event;
    if (e == "begin") in().touchBegin(1, {50.f, 50.f});
    if (e == "move") in().touchMove(1, {60.f, 55.f});
    if (e == "end") in().touchEnd(1);
    if (e == "cancel") in().touchCancel(1);
    frame();
    // Asked twice in one frame, the answer is the same.
    EXPECT_EQ(area.pressed(world), f.pressed);
    EXPECT_EQ(area.pressed(world), f.pressed);
    EXPECT_EQ(area.released(world), f.released);
    EXPECT_EQ(area.held(world), f.held);
  }
}

TEST_F(TouchAreaTest, OnlyAFingerThatLandsOnTheAreaCounts) {
  in().touchBegin(1, {300.f, 300.f});  // lands elsewhere...
  frame();
  in().touchMove(1, {50.f, 50.f});  // ...and slides onto the area
  frame();
  frame();
  EXPECT_FALSE(area.pressed(world));
  in().touchEnd(1);
  frame();
  EXPECT_FALSE(area.released(world));

  // A tap that lands and lifts between two frames is a landing and a lift.
  in().touchBegin(2, {10.f, 10.f});
  in().touchEnd(2);
  frame();
  EXPECT_TRUE(area.released(world));

  // A second finger on an area already held is ignored; the first one keeps it.
  in().touchBegin(3, {20.f, 20.f});
  frame();
  in().touchBegin(4, {30.f, 30.f});
  in().touchEnd(3);
  frame();
  EXPECT_TRUE(area.released(world));
  frame();
  EXPECT_FALSE(area.pressed(world)) << "finger 4 landed while finger 3 held the area";
}

TEST_F(TouchAreaTest, DragIsThisFramesMovementAndStickIsTheClampedOffsetFromTheLanding) {
  in().touchBegin(1, {50.f, 50.f});
  frame();
  EXPECT_EQ(area.direction(world, true), Vec2(0.f));
  EXPECT_EQ(area.direction(world, false), Vec2(0.f));
  in().touchMove(1, {60.f, 75.f});  // radius of full deflection: half of 100
  frame();
  EXPECT_EQ(area.direction(world, true), Vec2(10.f, 25.f));
  Vec2 stick = area.direction(world, false);
  EXPECT_FLOAT_EQ(stick.x, 0.2f);
  EXPECT_FLOAT_EQ(stick.y, 0.5f);
  frame();  // held still: no drag, the stick stays put
  EXPECT_EQ(area.direction(world, true), Vec2(0.f));
  EXPECT_FLOAT_EQ(area.direction(world, false).y, 0.5f);
  in().touchMove(1, {50.f, 250.f});  // far past the edge: full deflection, straight ahead
  frame();
  stick = area.direction(world, false);
  EXPECT_NEAR(stick.x, 0.f, 1e-6f);
  EXPECT_NEAR(stick.y, 1.f, 1e-6f);
  in().touchEnd(1);
  frame();
  EXPECT_EQ(area.direction(world, false), Vec2(0.f));
}

TEST(TouchAreaLayout, AnchorsPinTheAreaToTheirCornerOfTheScreen) {
  struct Case {
    TouchAnchor anchor;
    Rect expected;
  };
  const Vec2 screen{800.f, 600.f};
  const std::array<Case, 5> cases{{
      {TouchAnchor::BottomLeft, {10.f, 20.f, 100.f, 50.f}},
      {TouchAnchor::BottomRight, {690.f, 20.f, 100.f, 50.f}},
      {TouchAnchor::TopLeft, {10.f, 530.f, 100.f, 50.f}},
      {TouchAnchor::TopRight, {690.f, 530.f, 100.f, 50.f}},
      {TouchAnchor::Center, {360.f, 295.f, 100.f, 50.f}},
  }};
  for (const Case& c : cases) {
    TouchArea a;
    a.rect = {10.f, 20.f, 100.f, 50.f};
    a.anchor = c.anchor;
    EXPECT_EQ(a.screenRect(screen), c.expected) << static_cast<int>(c.anchor);
  }
}

}  // namespace
}  // namespace sv::test
