// Input fed between frames becomes current at the next frame, the same for every reader.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace sv::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class InputTest : public ::testing::Test {
 protected:
  // Fetches the input service from the world on each use, so the events a test feeds and the step
  // that makes them current meet in the same object.
  Input& in() { return world.service<Input>(); }
  World world;
};

// Walks one key through a table of frames, where each row builds on the key state left by the row
// before, so the order of rows matters. A tap feeds down and up before the same step: both edges
// show, yet getKey reads false because the key is already up when the frame begins.
TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
  struct Frame {
    const char* event;  // fed before the frame: "down", "up", "tap" (down and up together) or ""
    bool down, held, up;
  };
  const Frame frames[] = {
      {"down", true, true, false}, {"", false, true, false}, {"up", false, false, true},
      {"", false, false, false},   {"tap", true, false, true}, {"", false, false, false},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.event);
    std::string e = f.event;
    if (e == "down" || e == "tap") in().keyEvent(Key::E, true);
    if (e == "up" || e == "tap") in().keyEvent(Key::E, false);
    world.step(1.0 / 60.0);
    EXPECT_EQ(in().getKeyDown(Key::E), f.down);
    EXPECT_EQ(in().getKey(Key::E), f.held);
    EXPECT_EQ(in().getKeyUp(Key::E), f.up);
  }
}

TEST_F(InputTest, NamedButtonsFollowAnyOfTheirKeysAndScriptPresses) {
  // Adds W beside the key Jump already has: Space still presses it on the next line.
  in().bindButton("Jump", Key::W);
  in().keyEvent(Key::Space, true);
  world.step(0.0);
  EXPECT_TRUE(in().getButtonDown("Jump"));
  // The keys change over between two frames. Jump is held before and after, so the swap must show
  // neither a release nor a new press.
  in().keyEvent(Key::W, true);
  in().keyEvent(Key::Space, false);
  world.step(0.0);
  EXPECT_TRUE(in().getButton("Jump"));  // W still holds it
  EXPECT_FALSE(in().getButtonUp("Jump"));
  EXPECT_FALSE(in().getButtonDown("Jump"));
  in().keyEvent(Key::W, false);
  world.step(0.0);
  EXPECT_TRUE(in().getButtonUp("Jump"));
  // Presses the button by name with no key involved; it reads like a key press.
  in().buttonEvent("Jump", true);
  world.step(0.0);
  EXPECT_TRUE(in().getButtonDown("Jump"));
  EXPECT_FALSE(in().getButton("NoSuchButton"));
}

// Each axis is the sum of its keys and its analog part, kept within -1 to 1. Half a tilt with D
// gives 0.5 + 1 = 1.5, read as 1; A with Right gives -1 + 1 = 0; W and Up are the same direction
// and count once. A tilt that is not a number counts as 0, so it cannot spoil the axis.
TEST_F(InputTest, AxesAddTheirKeysToTheAnalogPartAndStayInRange) {
  struct Step {
    const char* what;
    std::vector<Key> keys;  // held during the frame
    float analog;           // fed before the frame
    float horizontal, vertical;
  };
  const Step steps[] = {
      {"nothing", {}, 0.f, 0.f, 0.f},
      {"D", {Key::D}, 0.f, 1.f, 0.f},
      {"A and Right cancel", {Key::A, Key::Right}, 0.f, 0.f, 0.f},
      {"W and Up do not make 2", {Key::W, Key::Up}, 0.f, 0.f, 1.f},
      {"a half tilt", {}, 0.5f, 0.5f, 0.f},
      {"a half tilt and D clamp", {Key::D}, 0.5f, 1.f, 0.f},
      {"a tilt that is not a number", {Key::S}, std::nanf(""), 0.f, -1.f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Keys stay held from one row to the next, so all the keys the table uses are let go before
    // the row's own are pressed. The analog value is fed anew in each row for the same reason.
    for (Key k : {Key::A, Key::D, Key::W, Key::S, Key::Up, Key::Right}) in().keyEvent(k, false);
    for (Key k : s.keys) in().keyEvent(k, true);
    in().axisEvent("Horizontal", s.analog);
    world.step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), s.horizontal);
    EXPECT_FLOAT_EQ(in().getAxis("Vertical"), s.vertical);
  }
  EXPECT_EQ(in().getAxis("NoSuchAxis"), 0.f);
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesWithMovementPerFrame) {
  in().touchBegin(3, {100.f, 100.f});
  world.step(0.0);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Began);
  world.step(0.0);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Stationary);
  in().touchMove(3, {110.f, 95.f});
  // Two moves in one frame add up to one change, measured from where the last frame left the
  // finger: (120, 90) - (100, 100) = (20, -10).
  in().touchMove(3, {120.f, 90.f});
  world.step(0.0);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in().touches()[0].deltaPosition, Vec2(20.f, -10.f));
  // A finger that lifts stays listed for one frame as Ended, so it shares this frame with the new
  // finger and the count is 2. It is gone by the next step, where the canceled finger stands
  // alone.
  in().touchEnd(3);
  in().touchBegin(4, {5.f, 5.f});
  world.step(0.0);
  ASSERT_EQ(in().touchCount(), 2);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(in().touches()[1].fingerId, 4);
  in().touchCancel(4);
  world.step(0.0);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().touches()[0].phase, TouchPhase::Canceled);
  world.step(0.0);
  EXPECT_EQ(in().touchCount(), 0);
  in().touchMove(9, {1.f, 1.f});  // a finger that never came down is ignored
  world.step(0.0);
  EXPECT_EQ(in().touchCount(), 0);
}

TEST(KeyNames, RoundTripAndRejectUnknown) {
  for (const char* name : {"E", "Escape", "Space", "LeftShift", "7", "F12", "Mouse1"}) {
    auto k = keyFromName(name);
    ASSERT_TRUE(k) << name;
    EXPECT_EQ(keyName(*k), name);
  }
  // Lookup also takes the lower-case spelling, while keyName gives back the capitalised one.
  EXPECT_EQ(keyFromName("escape"), Key::Escape);
  EXPECT_FALSE(keyFromName("Hyper"));
  EXPECT_FALSE(keyFromName(""));
}

TEST_F(InputTest, ActionsReadKeysMouseAndPadThroughTheTable) {
  in().keyEvent(Key::W, true);
  in().keyEvent(Key::Mouse0, true);
  in().mouseMotion({12.f, -4.f});
  in().scroll(2.f);
  // No key for MoveX is down, so the stick alone sets it, while MoveY comes from W alone.
  in().analogEvent(Analog::PadLeftX, -0.5f);
  world.step(kFrame);
  EXPECT_FLOAT_EQ(in().getAxis(action::MoveY), 1.f);
  EXPECT_FLOAT_EQ(in().getAxis(action::MoveX), -0.5f);
  EXPECT_FLOAT_EQ(in().getAxis(action::LookX), 12.f) << "look axes are not clamped";
  EXPECT_FLOAT_EQ(in().getAxis(action::LookY), -4.f);
  EXPECT_FLOAT_EQ(in().getAxis(action::ZoomScale), 2.f);
  EXPECT_TRUE(in().getButtonDown(action::Fire));
  // Nothing new is fed before this step. Mouse travel and scroll fall back to zero, but the mouse
  // button stays down, so Fire is held without a second press.
  world.step(kFrame);
  EXPECT_FLOAT_EQ(in().getAxis(action::LookX), 0.f) << "travel counts in its own frame";
  EXPECT_FLOAT_EQ(in().getAxis(action::ZoomScale), 0.f);
  EXPECT_TRUE(in().getButton(action::Fire));
  EXPECT_FALSE(in().getButtonDown(action::Fire));
  // A trigger past half way holds a button action.
  in().keyEvent(Key::Mouse0, false);
  // The button is let go and the trigger pulled before the same step, so Fire passes from one to
  // the other with no release between.
  in().analogEvent(Analog::PadRightTrigger, 0.8f);
  world.step(kFrame);
  EXPECT_TRUE(in().getButton(action::Fire));
  EXPECT_FALSE(in().getButtonUp(action::Fire)) << "the trigger still holds it";
  // A free pointer's moves (over the interface) turn nothing.
  in().mouseMove({640.f, 360.f});
  world.step(kFrame);
  EXPECT_FLOAT_EQ(in().getAxis(action::LookX), 0.f);
}

// Where getKey reads false for a tap, a button action reads held for the one frame that has both
// edges, so code that polls getButton does not miss a quick press.
TEST_F(InputTest, APressReleasedWithinAFrameIsHeldForThatFrameOnly) {
  in().keyEvent(Key::Space, true);
  in().keyEvent(Key::Space, false);
  world.step(kFrame);
  EXPECT_TRUE(in().getButton(action::Jump));
  EXPECT_TRUE(in().getButtonDown(action::Jump));
  EXPECT_TRUE(in().getButtonUp(action::Jump));
  world.step(kFrame);
  EXPECT_FALSE(in().getButton(action::Jump));
  EXPECT_FALSE(in().getButtonDown(action::Jump));
}

TEST_F(InputTest, RebindingChangesWhatTheActionReadsAndTheTableListsIt) {
  InputActions& table = in().actions();
  const int jump = table.find(action::Jump);
  // find answers with an index into list(). Check it before the cast below, where a negative one
  // would turn into a huge index.
  ASSERT_GE(jump, 0);
  EXPECT_EQ(table.list()[static_cast<std::size_t>(jump)].label, "Jump");
  // Slot 0 is replaced, not added to: Space no longer works Jump until the defaults come back. A
  // slot past the end or an unknown action is refused with false.
  ASSERT_TRUE(table.rebind(action::Jump, 0, Binding::ofKey(Key::J)));
  EXPECT_FALSE(table.rebind(action::Jump, 9, Binding::ofKey(Key::K))) << "past the end";
  EXPECT_FALSE(table.rebind("NoSuchAction", 0, Binding::ofKey(Key::K)));
  in().keyEvent(Key::Space, true);
  world.step(kFrame);
  EXPECT_FALSE(in().getButton(action::Jump));
  in().keyEvent(Key::J, true);
  world.step(kFrame);
  EXPECT_TRUE(in().getButtonDown(action::Jump));
  // Space went down two frames earlier and was never let go. The restored binding finds it held,
  // but its press is long past, so no getButtonDown follows.
  table.resetToDefaults();
  world.step(kFrame);
  EXPECT_TRUE(in().getButton(action::Jump)) << "Space is held again";
  EXPECT_FALSE(in().getButtonDown(action::Jump)) << "a rebinding is no new press";
}

TEST(Bindings, TextRoundTripsAndRejectsUnknown) {
  const Binding cases[] = {Binding::ofKey(Key::W), Binding::ofKeys(Key::A, Key::D), Binding::ofAnalog(Analog::MouseX),
                           Binding::ofAnalog(Analog::MouseY, -1.5f), Binding::ofKey(Key::PadStart)};
  for (const Binding& b : cases) {
    const std::string text = bindingText(b);
    auto back = bindingFromText(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, b) << text;
  }
  // A pair is written in the order it was given, with a slash between.
  EXPECT_EQ(bindingText(Binding::ofKeys(Key::S, Key::W)), "S/W");
  // Among these are a pair without its second key, scales that are not numbers or are left empty,
  // and 1e999, which is too large for a float or a double.
  for (const char* bad : {"", "Hyper", "A/", "MouseX xfast", "MouseX x1e999", "Wheel x"})
    EXPECT_FALSE(bindingFromText(bad)) << bad;
}

}  // namespace
}  // namespace sv::test
