// The car's lamps and horn: indicator blinking, hazard mode, headlights, reversing and stop
// lamps, the button tints, the horn; the buttons' operations on the level controller's
// object, the hand-over of the level's button images, and the stop lamps from the controls.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/vehicle/CarButtons.hpp"
#include "game/vehicle/CarLights.hpp"
#include "game/vehicle/CarLightsButtons.hpp"
#include "game/vehicle/DrivingLamps.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/Image.hpp"
#include "platform/vehicle/CarController.hpp"
#include "tests/game/vehicle/CarLevel.hpp"

namespace sv::game::test {
namespace {

// Works CarLights directly, through CarButtons' messages and keys and through DrivingLamps, and
// reads the outcome off materials, active flags and button tints. Rig builds a car's lamps, glow
// sprites and buttons and assigns them, and sideLit() sums up one side. CarLightsTest joins a Rig
// to a CarLevel that has already run one frame, and blink() writes a side's state as one digit per
// frame. With a delay of 1 s and frames of 0.125 s a full blink takes nine frames, four unlit and
// five lit; the expected strings follow from that.
const Color kLeft{0.f, 1.f, 0.f, 0.3f}, kRight{0.f, 0.f, 1.f, 0.3f}, kHazard{1.f, 0.f, 0.f, 0.3f},
    kFront{1.f, 1.f, 0.f, 0.3f};
// These differ from the 0.3 in the colours above, so a tint check also shows that a button's alpha
// comes from these settings and not from the colour.
constexpr float kOff = 0.4f, kOn = 0.9f;

// The car's lamps, sprites, spot lamps and the level's four buttons, all assigned.
struct Rig {
  CarLights* lights = nullptr;
  // Three separate objects, because the checks compare addresses: a lamp must carry this very
  // material, not a copy that looks the same.
  MaterialRef on = std::make_shared<Material>("on"), indicator = std::make_shared<Material>("indicator"),
              off = std::make_shared<Material>("off");
  GameObject *bl, *br, *fl, *fr, *blGlow, *brGlow, *flGlow, *frGlow, *rear, *stop, *front, *spot1, *spot2;
  GameObject *rearGlow, *stopGlowL, *stopGlowR;
  Image *btnLeft, *btnRight, *btnHazard, *btnFront;

  // A lamp shows its state by its material and so needs a renderer; the glow sprites and spots
  // from plain() are just switched on and off.
  static GameObject* lamp(World& w, GameObject& car, const char* name) {
    GameObject* o = w.createObject(name, &car.transform());
    o->addComponent<MeshRenderer>();
    return o;
  }
  static GameObject* plain(World& w, GameObject& car, const char* name) { return w.createObject(name, &car.transform()); }
  static Image* button(World& w, const char* name) { return w.createObject(name)->addComponent<Image>(); }

  // Meant to be called inside the level's build, so that the fields are set before CarLights is
  // created. With withButtons false the four images are still made, but the button slots in
  // CarLights stay empty.
  void build(CarLevel& level, bool withButtons = true) {
    World& w = level.world;
    GameObject& car = *level.car;
    lights = car.addComponent<CarLights>();
    bl = lamp(w, car, "BL"), br = lamp(w, car, "BR"), fl = lamp(w, car, "FL"), fr = lamp(w, car, "FR");
    rear = lamp(w, car, "Rear"), stop = lamp(w, car, "Stop"), front = lamp(w, car, "Front");
    blGlow = plain(w, car, "BLGlow"), brGlow = plain(w, car, "BRGlow"), flGlow = plain(w, car, "FLGlow");
    frGlow = plain(w, car, "FRGlow"), rearGlow = plain(w, car, "RearGlow"), stopGlowL = plain(w, car, "StopL");
    stopGlowR = plain(w, car, "StopR"), spot1 = plain(w, car, "Spot1"), spot2 = plain(w, car, "Spot2");
    btnLeft = button(w, "BtnLeft"), btnRight = button(w, "BtnRight"), btnHazard = button(w, "BtnHazard");
    btnFront = button(w, "BtnFront");
    CarLights& l = *lights;
    l.delay = 1.f;
    l.lightOnMaterial = on, l.lightOnMaterialPovorot = indicator, l.lightOffMaterial = off;
    l.backLeftLight = bl, l.backRightLight = br, l.frontLeftLight = fl, l.frontRightLight = fr;
    l.backLeftLightSprite = blGlow, l.backRightLightSprite = brGlow, l.frontLeftLightSprite = flGlow;
    l.frontRightLightSprite = frGlow;
    l.rearLight = rear, l.stopLight = stop, l.frontLight = front;
    l.rearLightSprite = {rearGlow}, l.stopLightSprite = {stopGlowL, stopGlowR};
    l.spotlight1 = spot1, l.spotlight2 = spot2;
    if (withButtons) l.btnLeftLight = btnLeft, l.btnRightLight = btnRight, l.btnEmergencyLight = btnHazard;
    if (withButtons) l.btnFrontLight = btnFront;
    l.leftLightColor = kLeft, l.rightLightColor = kRight, l.emergencyLightColor = kHazard, l.frontLightColor = kFront;
    l.alphaBtnOff = kOff, l.alphaBtnOn = kOn;
    l.horn = std::make_shared<const AudioClip>(AudioClip::sine("test-horn", 440.f, 0.5f));
  }

  static const Material* material(GameObject* lamp) { return lamp->getComponent<Renderer>()->sharedMaterial().get(); }
  static Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

  // One side's lamps, glow sprites and button, all lit or all unlit; false when they disagree.
  bool sideLit(bool left, bool& consistent) const {
    GameObject *back = left ? bl : br, *fore = left ? fl : fr, *g1 = left ? blGlow : brGlow, *g2 = left ? flGlow : frGlow;
    Image* btn = left ? btnLeft : btnRight;
    // The rear lamp alone decides the answer; the front lamp, both glows and the button are then
    // held against it, and a mismatch goes into consistent, not into the result.
    const bool lit = material(back) == indicator.get();
    consistent = material(fore) == material(back) && g1->activeSelf() == lit && g2->activeSelf() == lit &&
                 btn->color == (lit ? withAlpha(left ? kLeft : kRight, kOn) : withAlpha(Color::white(), kOff));
    // No material is allowed too, since a side that has not been switched yet may not have been
    // given the off material. An unlit side carrying the headlights' material fails.
    if (!lit) consistent = consistent && (material(back) == off.get() || material(back) == nullptr);
    return lit;
  }
};

class CarLightsTest : public ::testing::Test {
 protected:
  CarLightsTest() : level([this](CarLevel& l) { rig.build(l); }) { level.frame(); }

  // The lit state of one side over the next frames, as a string of 0 and 1.
  std::string blink(bool left, int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      level.frame();
      bool consistent = false;
      out += rig.sideLit(left, consistent) ? '1' : '0';
      EXPECT_TRUE(consistent) << "frame " << i;
    }
    return out;
  }
  bool dark(bool left) {
    bool consistent = false;
    // sideLit() writes consistent before the right-hand side reads it, as && works from left to
    // right. A side half lit and half dark counts as not dark.
    return !rig.sideLit(left, consistent) && consistent;
  }

  // Has to stand before level: level's constructor calls rig.build(), so the rig and its materials
  // must exist by then.
  Rig rig;
  CarLevel level;
};

TEST_F(CarLightsTest, FirstFrameAddsTheSilentHornSourceAndUnlitsTheFourButtons) {
  AudioSource* horn = rig.lights->hornSource();
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(&horn->gameObject(), level.car);
  EXPECT_EQ(horn->clip, rig.lights->horn);
  EXPECT_FALSE(horn->isPlaying());
  for (Image* b : {rig.btnLeft, rig.btnRight, rig.btnHazard, rig.btnFront})
    EXPECT_EQ(b->color, Rig::withAlpha(Color::white(), kOff));
  // Shown again later, the car does not honk by itself.
  level.car->setActive(false);
  level.car->setActive(true);
  EXPECT_FALSE(horn->isPlaying());
}

TEST_F(CarLightsTest, AnIndicatorIsUnlitForHalfThePeriodThenLitWithTheSharedMaterial) {
  // The count runs 0.875, 0.75, 0.625, 0.5 unlit, then 0.375, 0.25, 0.125, 0 lit; the ninth frame
  // reaches -0.125 and sets it back to 1 with the lamps still lit. Hence four zeros and five ones,
  // twice.
  rig.lights->OnLeftLight();
  // Strict comparisons: lit from below half the delay; at 0 still lit; below 0 the period
  // restarts without a change in that frame.
  EXPECT_EQ(blink(true, 18), "000011111000011111");
  EXPECT_TRUE(dark(false));
  EXPECT_EQ(Rig::material(rig.bl), rig.indicator.get());  // the designer's own material, no copy
}

TEST_F(CarLightsTest, PressingTheOtherSideOrTheSameSideAgain) {
  rig.lights->OnLeftLight();
  blink(true, 6);
  // Pressed in the lit half, with 0.25 left. The left lamps go dark in the call itself and the
  // count starts over, so the right side has its four unlit frames first.
  rig.lights->OnRightLight();
  EXPECT_TRUE(dark(true));
  EXPECT_EQ(blink(false, 9), "000011111");
  EXPECT_TRUE(dark(true));
  EXPECT_FALSE(rig.lights->leftOn());

  // A second press on the side that is on switches it off. Twelve frames cover more than a whole
  // period of nine, so a lit half could not slip by.
  rig.lights->OnRightLight();
  EXPECT_FALSE(rig.lights->rightOn());
  EXPECT_EQ(blink(false, 12), "000000000000");
}

TEST_F(CarLightsTest, HazardBlinksBothInStepAndEndsOnItsOwnButtonOrAnIndicator) {
  rig.lights->OnLeftLight();
  blink(true, 6);
  rig.lights->EmergencyLight();
  EXPECT_EQ(rig.btnHazard->color, Rig::withAlpha(kHazard, kOn));
  EXPECT_TRUE(rig.lights->leftOn() && rig.lights->rightOn() && rig.lights->emergencyOn());
  std::string left, right;
  // blink() would step the frames for one side alone; both sides have to be read in the same frame
  // to compare them.
  for (int i = 0; i < 9; ++i) {
    level.frame();
    bool c = false;
    left += rig.sideLit(true, c) ? '1' : '0';
    right += rig.sideLit(false, c) ? '1' : '0';
  }
  EXPECT_EQ(left, "000011111");
  // The left side restarts the shared period in the last frame; the right side reads the
  // fresh period there and goes unlit a frame before the left.
  EXPECT_EQ(right, "000011110");

  rig.lights->EmergencyLight();
  EXPECT_FALSE(rig.lights->leftOn() || rig.lights->rightOn() || rig.lights->emergencyOn());
  EXPECT_EQ(rig.btnHazard->color, Rig::withAlpha(Color::white(), kOff));
  EXPECT_EQ(blink(true, 10), "0000000000");
  EXPECT_TRUE(dark(false));

  // Left pressed in hazard mode: hazard ends and only the left side blinks on.
  rig.lights->EmergencyLight();
  blink(true, 6);
  // Left was on as part of hazard mode, yet this press does not switch it off: it ends hazard,
  // keeps left on and starts a new period.
  rig.lights->OnLeftLight();
  EXPECT_FALSE(rig.lights->emergencyOn());
  EXPECT_TRUE(rig.lights->leftOn());
  EXPECT_FALSE(rig.lights->rightOn());
  EXPECT_EQ(rig.btnHazard->color, Rig::withAlpha(Color::white(), kOff));
  EXPECT_EQ(blink(true, 9), "000011111");
  EXPECT_TRUE(dark(false));
}

TEST_F(CarLightsTest, IndicatorsOffDarkensAtOnceAndTheBlinkingResumesAtTheNextLitPhase) {
  rig.lights->OnLeftLight();
  blink(true, 6);  // lit now
  // The count stands at 0.25. This call darkens the lamps but leaves the count and the flag alone,
  // so the next frames reach 0.125, 0 and -0.125: the first lights the lamps again and the last
  // changes nothing.
  rig.lights->OffLeftRightLight();
  EXPECT_TRUE(dark(true));
  EXPECT_TRUE(rig.lights->leftOn());
  // The period goes on: the next frame is still in its lit half and lights the lamps again.
  EXPECT_EQ(blink(true, 3), "111");
}

TEST_F(CarLightsTest, HeadlightsToggleLampSpotsAndButton) {
  rig.lights->FrontLight();
  EXPECT_EQ(Rig::material(rig.front), rig.on.get());
  EXPECT_TRUE(rig.spot1->activeSelf() && rig.spot2->activeSelf());
  EXPECT_EQ(rig.btnFront->color, Rig::withAlpha(kFront, kOn));
  rig.lights->FrontLight();
  EXPECT_EQ(Rig::material(rig.front), rig.off.get());
  EXPECT_FALSE(rig.spot1->activeSelf() || rig.spot2->activeSelf());
  EXPECT_EQ(rig.btnFront->color, Rig::withAlpha(Color::white(), kOff));
}

TEST_F(CarLightsTest, ReversingAndStopLampsFollowTheirCalls) {
  struct Case {
    bool rear;
    bool on;
  };
  // On comes before off for each lamp, so the off case starts from a lit lamp and has something to
  // undo.
  for (Case c : std::array<Case, 4>{{{true, true}, {true, false}, {false, true}, {false, false}}}) {
    SCOPED_TRACE(std::string(c.rear ? "rear " : "stop ") + (c.on ? "on" : "off"));
    if (c.rear)
      rig.lights->RearMove(c.on);
    else
      rig.lights->StopMove(c.on);
    GameObject* lamp = c.rear ? rig.rear : rig.stop;
    EXPECT_EQ(Rig::material(lamp), c.on ? rig.on.get() : rig.off.get());
    if (c.rear) {
      EXPECT_EQ(rig.rearGlow->activeSelf(), c.on);
    } else {
      EXPECT_EQ(rig.stopGlowL->activeSelf(), c.on);
      EXPECT_EQ(rig.stopGlowR->activeSelf(), c.on);
    }
  }
}

TEST_F(CarLightsTest, EachHornPressRestartsTheClip) {
  AudioSource* horn = rig.lights->hornSource();
  rig.lights->Horn();
  level.frame();
  EXPECT_TRUE(horn->isPlaying());
  const double into = horn->time();
  EXPECT_GT(into, 0.0);
  rig.lights->Horn();
  EXPECT_EQ(horn->time(), 0.0);
  EXPECT_EQ(horn->playCount(), 2u);
}

TEST(CarLightsUnassigned, ACarWithoutLampsOrButtonsStillTakesEveryPress) {
  CarLevel level([](CarLevel& l) { l.car->addComponent<CarLights>()->delay = 1.f; });
  CarLights& lights = *level.car->getComponent<CarLights>();
  level.frame();
  lights.OnLeftLight();
  lights.EmergencyLight();
  lights.FrontLight();
  lights.RearMove(true);
  lights.StopMove(true);
  lights.Horn();  // no clip: silent
  // More than one full period of nine frames, so the hazard blinking goes through its unlit half,
  // its lit half and a restart with the slots empty.
  level.frames(12);
  EXPECT_TRUE(lights.emergencyOn());
  EXPECT_TRUE(lights.frontOn());
}

// ---- the level's buttons

TEST(CarButtons, EachPressReachesTheCarsLightsLookedUpAfresh) {
  Rig rig;
  CarLevel level([&](CarLevel& l) {
    rig.build(l);
    l.main->addComponent<CarButtons>();
  });
  level.frame();
  // The cases run in order on one car with no frame in between, and they build on each other:
  // right must have replaced left, and hazard is still on after the horn for the check below.
  struct Case {
    const char* button;
    std::function<bool(const CarLights&)> effect;
  };
  const std::array<Case, 5> cases{{
      {"OnBtnOnLeftLight", [](const CarLights& l) { return l.leftOn(); }},
      {"OnBtnOnRightLight", [](const CarLights& l) { return l.rightOn() && !l.leftOn(); }},
      {"OnBtnEmergencyLight", [](const CarLights& l) { return l.emergencyOn(); }},
      {"OnBtnFrontLight", [](const CarLights& l) { return l.frontOn(); }},
      {"OnBtnHorn", [](const CarLights& l) { return l.hornSource()->isPlaying(); }},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(level.world.sendMessage(*level.main, c.button));
    EXPECT_TRUE(c.effect(*rig.lights));
  }
  // Six frames from the hazard press bring the count to 0.25, in the lit half, so the off message
  // has lamps to darken. Hazard mode itself stays on.
  level.frames(6);  // hazard blinking: lit
  EXPECT_TRUE(level.world.sendMessage(*level.main, "OnBtnOffLeftRightLight"));
  bool consistent = false;
  EXPECT_FALSE(rig.sideLit(true, consistent));
  EXPECT_TRUE(rig.lights->emergencyOn());

  // The car loses its lights: presses are skipped with a line, nothing breaks.
  level.world.destroyImmediate(rig.lights);
  // The message still reaches CarButtons, which looks for the car's lights at the press; a pointer
  // kept from earlier presses would no longer be valid here.
  level.world.sendMessage(*level.main, "OnBtnHorn");
  EXPECT_EQ(level.log.count("CarButtons: the player's car has no CarLights"), 1u);
}

// The dashboard's keys work the same operations, only while the player sits in the car.
TEST(CarButtons, KeysReachTheLightsOnlyWhileThePlayerDrives) {
  Rig rig;
  CarLevel level([&](CarLevel& l) {
    rig.build(l);
    l.main->addComponent<CarButtons>();
  });
  level.frame();
  Input& in = level.world.service<Input>();
  const auto press = [&](Key k) {
    in.keyEvent(k, true);
    level.frame();
    in.keyEvent(k, false);
    level.frame();
  };
  level.controller->playerInCar = false;
  press(Key::Z);
  press(Key::L);
  EXPECT_FALSE(rig.lights->leftOn());
  EXPECT_FALSE(rig.lights->frontOn());

  level.controller->playerInCar = true;
  // Z was pressed before without effect. Had that press been kept, this one would be the second
  // and would switch left off again.
  press(Key::Z);
  EXPECT_TRUE(rig.lights->leftOn());
  press(Key::C);
  EXPECT_TRUE(rig.lights->rightOn());
  EXPECT_FALSE(rig.lights->leftOn());
  press(Key::X);
  EXPECT_TRUE(rig.lights->emergencyOn());
  press(Key::L);
  EXPECT_TRUE(rig.lights->frontOn());
  in.keyEvent(Key::PadX, true);  // the controller's horn
  level.frame();
  EXPECT_TRUE(rig.lights->hornSource()->isPlaying());
}

TEST(CarLightsButtons, HandsTheLevelsImagesToEmptySlotsUnlit) {
  Rig rig;
  Image *left = nullptr, *hazard = nullptr, *front = nullptr, *right = nullptr;
  CarLevel level([&](CarLevel& l) {
    // Makes the car's own images but leaves its slots empty, so three can be filled from the level
    // while the right one, set next, must be kept.
    rig.build(l, false);
    rig.lights->btnRightLight = rig.btnRight;  // the car brings one of its own
    auto* hand = l.main->addComponent<CarLightsButtons>();
    left = Rig::button(l.world, "LevelLeft"), right = Rig::button(l.world, "LevelRight");
    hazard = Rig::button(l.world, "LevelHazard"), front = Rig::button(l.world, "LevelFront");
    hand->btnLeftLight = left, hand->btnRightLight = right, hand->btnEmergencyLight = hazard;
    hand->btnFrontLight = front;
    // Red to begin with, so that the white of the unlit tint shows a real change made after the
    // hand-over.
    left->color = front->color = Color::red();
  });
  level.frame();
  EXPECT_EQ(rig.lights->btnLeftLight.get(), left);
  EXPECT_EQ(rig.lights->btnRightLight.get(), rig.btnRight);
  EXPECT_EQ(rig.lights->btnEmergencyLight.get(), hazard);
  EXPECT_EQ(rig.lights->btnFrontLight.get(), front);
  for (Image* b : {left, hazard, front}) EXPECT_EQ(b->color, Rig::withAlpha(Color::white(), kOff));
  rig.lights->FrontLight();
  EXPECT_EQ(front->color, Rig::withAlpha(kFront, kOn));
}

TEST(DrivingLamps, StopLampsLightWhileTheDriverBrakesOnly) {
  Rig rig;
  CarController* controls = nullptr;
  CarLevel level([&](CarLevel& l) {
    rig.build(l);
    l.car->addComponent<Rigidbody>()->setUseGravity(false);
    l.car->addComponent<BoxCollider>();
    controls = l.car->addComponent<CarController>();
    l.car->addComponent<DrivingLamps>();
  });
  // Both lamps are lit by hand before the first frame, so finding them dark afterwards shows that
  // DrivingLamps also writes the off state at the start, without waiting for an input to change.
  rig.lights->StopMove(true);
  rig.lights->RearMove(true);
  level.frame();  // the first frame sets both from the controls: a parked car shows neither
  EXPECT_EQ(Rig::material(rig.stop), rig.off.get());
  EXPECT_EQ(Rig::material(rig.rear), rig.off.get());
  controls->brakeInput = 1.f;
  level.frame();
  EXPECT_EQ(Rig::material(rig.stop), rig.off.get()) << "no driver, no stop lamps";
  controls->setControlEnabled(true);
  level.frame();
  EXPECT_EQ(Rig::material(rig.stop), rig.on.get());
  EXPECT_TRUE(rig.stopGlowL->activeSelf());
  controls->brakeInput = 0.f;
  level.frame();
  EXPECT_EQ(Rig::material(rig.stop), rig.off.get());
  EXPECT_FALSE(rig.stopGlowR->activeSelf());
}

}  // namespace
}  // namespace sv::game::test
