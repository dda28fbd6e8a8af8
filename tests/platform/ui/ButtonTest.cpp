// Retained buttons: a tap (touch or mouse) that begins and ends on a button sends its bound
// calls by name; taps that slide off, land on something above it, or find it switched off
// do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Ui.hpp"

namespace sv::test {

// What the buttons call: records each call with its argument.
class Receiver : public Behaviour {
  SV_COMPONENT(Receiver, Behaviour)
 public:
  // Kept in call order and with the argument in the text, so one comparison checks which methods
  // ran, in what order and with what.
  std::vector<std::string> calls;
  void OnBtnNext() { calls.push_back("OnBtnNext"); }
  void SetColor(int n) { calls.push_back("SetColor " + std::to_string(n)); }
  void Say(std::string s) { calls.push_back("Say " + s); }
  // Buttons find these methods by the text given here, so it must match the names in the scene's
  // onClick entries.
  static void describe(Describe<Receiver>& d) {
    d.method("OnBtnNext", &Receiver::OnBtnNext).method("SetColor", &Receiver::SetColor).method("Say", &Receiver::Say);
  }
};
SV_REGISTER_COMPONENT(Receiver)

namespace {

// A 1280 x 720 screen, a canvas 720 units high (one unit a pixel), and two buttons:
// "Next" centred at (640, 360), 200 x 60, with a label child; "Paint" at the bottom left.
// A "Cover" panel lies over the right half of "Next" only while active.
constexpr const char* kScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "Receiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": [
    {"name": "Next", "components": [
       {"type": "Image", "size": [200, 60]},
       {"type": "Button", "onClick": [{"target": "Receiver", "method": "OnBtnNext"},
                                      {"target": "Receiver", "method": "Say", "argument": "next"}]}],
     "children": [{"name": "Label", "components": [{"type": "Text", "text": "Next", "size": [80, 20]}]}]},
    {"name": "Paint", "components": [
       {"type": "Image", "anchor": [0, 0], "pivot": [0, 0], "size": [100, 100]},
       {"type": "Button", "onClick": [{"target": "Receiver", "method": "SetColor", "argument": 2}]}]},
    {"name": "Cover", "active": false, "position": [100, 0, 0],
     "components": [{"type": "Image", "size": [200, 200]}]}
  ]}
]})";

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneDocument doc = *SceneDocument::parse("buttons.json", kScene, error);
    ASSERT_TRUE(buildObjects(world, doc, error)) << error;
    world.step(1.0 / 60.0);
    // The world owns this component, so the pointer is no longer valid once a test destroys the
    // Receiver object.
    receiver = world.find("Receiver")->getComponent<Receiver>();
  }
  Input& input() { return world.service<Input>(); }
  // A finger down at `from`, one frame, moved to and lifted at `to`, one more frame.
  void touch(Vec2 from, Vec2 to) {
    input().touchBegin(0, from);
    world.step(1.0 / 60.0);
    input().touchMove(0, to);
    input().touchEnd(0);
    world.step(1.0 / 60.0);
  }
  std::string error;
  World world;
  Receiver* receiver = nullptr;
};

TEST_F(ButtonTest, ATapOnAButtonSendsItsBoundCallsInOrder) {
  // "Next" covers x 540 to 740 and y 330 to 390, so the finger may move a little and still lift on
  // the button.
  touch({640.f, 360.f}, {650.f, 365.f});
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnBtnNext", "Say next"}));
  receiver->calls.clear();
  touch({20.f, 20.f}, {20.f, 20.f});
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"SetColor 2"}));
}

TEST_F(ButtonTest, TapsPressOnlyWhatTheyBeganAndEndedOnAndWhatIsOnTop) {
  // A null prepare leaves the scene as loaded. Otherwise it runs after the first frame and changes
  // the scene before the tap begins.
  struct Case {
    const char* what;
    void (*prepare)(World&);
    Vec2 from, to;
    bool mouse;
    bool pressed;
  };
  // "Cover" is centred at (740, 360) and 200 wide, so it spans x 640 to 840: a tap at 720 lands on
  // it, while one at 560 still reaches the button. With the image disabled the tap is at (560,
  // 340), outside the label's x 600 to 680, so the label cannot take it instead.
  const Case cases[] = {
      {"a tap on the label inside the button", nullptr, {640.f, 360.f}, {640.f, 360.f}, false, true},
      {"a mouse click", nullptr, {560.f, 340.f}, {560.f, 340.f}, true, true},
      {"slid off before lifting", nullptr, {640.f, 360.f}, {900.f, 360.f}, false, false},
      {"slid on from outside", nullptr, {900.f, 360.f}, {640.f, 360.f}, false, false},
      {"beside the button", nullptr, {400.f, 360.f}, {400.f, 360.f}, false, false},
      {"under a panel shown over it", [](World& w) { w.find("Canvas")->transform().find("Cover")->gameObject().setActive(true); },
       {720.f, 360.f}, {720.f, 360.f}, false, false},
      {"beside that panel", [](World& w) { w.find("Canvas")->transform().find("Cover")->gameObject().setActive(true); },
       {560.f, 360.f}, {560.f, 360.f}, false, true},
      {"not interactable", [](World& w) { w.find("Canvas/Next")->getComponent<Button>()->interactable = false; },
       {640.f, 360.f}, {640.f, 360.f}, false, false},
      {"button disabled", [](World& w) { w.find("Canvas/Next")->getComponent<Button>()->setEnabled(false); },
       {640.f, 360.f}, {640.f, 360.f}, false, false},
      {"image disabled", [](World& w) { w.find("Canvas/Next")->getComponent<Image>()->setEnabled(false); },
       {560.f, 340.f}, {560.f, 340.f}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new world, because prepare changes the scene and the previous case may have
    // left calls recorded.
    World w;
    SceneDocument doc = *SceneDocument::parse("buttons.json", kScene, error);
    ASSERT_TRUE(buildObjects(w, doc, error)) << error;
    w.step(1.0 / 60.0);
    if (c.prepare) c.prepare(w);
    Input& in = w.service<Input>();
    if (c.mouse) {
      // The pointer is moved before the button goes down, so the press begins at from. The move to
      // the end point likewise comes before the release.
      in.mouseMove(c.from);
      in.keyEvent(Key::Mouse0, true);
      w.step(1.0 / 60.0);
      in.mouseMove(c.to);
      in.keyEvent(Key::Mouse0, false);
    } else {
      // Finger 3 is used, so a tap must not depend on being the first finger.
      in.touchBegin(3, c.from);
      w.step(1.0 / 60.0);
      in.touchMove(3, c.to);
      in.touchEnd(3);
    }
    // The release is acted on in a frame, so the calls are checked after this step.
    w.step(1.0 / 60.0);
    auto* g = w.find("Receiver")->getComponent<Receiver>();
    EXPECT_EQ(!g->calls.empty(), c.pressed);
  }
}

TEST_F(ButtonTest, ATapBetweenTwoFramesStillCountsAndTheCanvasScalesTheLayout) {
  // The canvas is 720 units high: on a screen twice as large everything doubles.
  Screen::of(world).setSize(2560, 1440);
  // The centre is now (1280, 720) and the size 400 x 120, so the corner is at 1280 - 200 = 1080
  // and 720 - 60 = 660. No frame has run since the resize, so the rectangle must follow the new
  // size at once.
  EXPECT_EQ(world.find("Canvas/Next")->getComponent<Image>()->screenRect(), (Rect{1080.f, 660.f, 400.f, 120.f}));
  // The finger goes down and up with no frame between, and the next step must still see a whole
  // tap. The point is inside the enlarged button.
  input().touchBegin(1, {1300.f, 700.f});
  input().touchEnd(1);
  world.step(1.0 / 60.0);
  EXPECT_EQ(receiver->calls.size(), 2u);
}

TEST_F(ButtonTest, ACallWhoseTargetIsGoneOrTakesNothingIsLoggedAndTheOthersStillRun) {
  auto* next = world.find("Canvas/Next")->getComponent<Button>();
  // Put first, so the two good calls run only if a failing one does not stop the rest. The Canvas
  // object exists but has no method of that name.
  next->onClick.insert(next->onClick.begin(), ButtonCall{Ref<GameObject>(world.find("Canvas")), "NoSuchMethod", {}});
  int listened = 0;
  next->addListener([&] { ++listened; });
  LogCapture log;
  // Pressed directly, without input, so only the sending of calls is tested.
  next->press();
  EXPECT_EQ(receiver->calls.size(), 2u);
  EXPECT_EQ(listened, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "button Canvas/Next: no component of Canvas takes NoSuchMethod");
  // With the receiver gone, its two calls fail as well as the one to Canvas, which gives the three
  // lines expected below.
  world.destroyImmediate(world.find("Receiver"));
  log.clear();
  next->press();
  EXPECT_EQ(log.lines().size(), 3u);  // one line for each call
}

// The cases are a missing method, an unknown target, an argument of the wrong kind, an unknown
// key, and an object where an array belongs.
TEST(ButtonFieldsTest, BadBoundCallsFailTheSceneWithTheirPlace) {
  struct Case {
    const char* onClick;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"target": "A"}])", "with a method"},
      {R"([{"target": "Nowhere", "method": "M"}])", "Nowhere"},
      {R"([{"target": "A", "method": "M", "argument": [1]}])", "\"argument\": expected nothing, a number"},
      {R"([{"target": "A", "method": "M", "when": 1}])", "\"when\" is not one of its keys"},
      {R"({"target": "A"})", "an array of button call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onClick);
    World w;
    std::string error;
    // Each onClick text is put into a scene with a single object "A", which is also the target
    // that the valid parts name.
    std::string text = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": )") +
                       c.onClick + "}]}]}";
    SceneDocument doc = *SceneDocument::parse("bad.json", text, error);
    // The text is well-formed JSON, so parsing passes and the failure comes from building the
    // objects. The message must name the field as well as the fault.
    EXPECT_FALSE(buildObjects(w, doc, error));
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sv::test
