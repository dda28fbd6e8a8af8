// Cameras and markers: the orbit camera, the follower, the in-car camera's hidden meshes,
// the camera button's round of views, the car pointer, the animal that thinks only while
// seen, and the garage colour in a level.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <bit>
#include <cstdint>
#include <limits>

#include "game/animals/Enemy2.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/vehicle/CamFixTo.hpp"
#include "game/vehicle/CameraCycle.hpp"
#include "game/vehicle/CarArrow.hpp"
#include "game/vehicle/CarSettingsLevel.hpp"
#include "game/vehicle/DriverCamera.hpp"
#include "game/vehicle/MouseOrbitImproved.hpp"
#include "game/vehicle/RenderOptimizer.hpp"
#include "game/vehicle/StoredColor.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/storage/Base64.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "tests/game/vehicle/CarLevel.hpp"

namespace sv::game::test {
namespace {

// Drives cameras, markers, an animal's visibility switch and the car's paint through short runs of
// a CarLevel and compares transforms, active flags and colours with values worked out by hand. A
// test places its objects in the callback that CarLevel runs inside the level's build, keeps
// pointers to them, and then advances time in steps of 0.125 s. Touches and poses are set between
// steps, so their effect is looked for after the next one. ClampAngle and the colour decoding are
// checked without a level.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ---- the orbit camera

struct Orbit {
  MouseOrbitImproved* orbit = nullptr;
  Transform* target = nullptr;
};

// The camera starts at the origin, pitched 20 degrees, with the car at (10, 0, 10). That pitch is
// where orbitY() begins, but the orbit runs at a distance of 1.5, not at the 14 or so between the
// two. Either flag leaves out one thing the orbit needs.
Orbit orbitRig(CarLevel& l, bool withTarget = true, bool withCamera = true) {
  Orbit o;
  GameObject* cam = l.world.createObject("OrbitCam");
  cam->transform().setRotation(Quat::euler(20.f, 0.f, 0.f));
  if (withCamera) cam->addComponent<Camera>();
  cam->addComponent<Rigidbody>()->setUseGravity(false);
  o.orbit = cam->addComponent<MouseOrbitImproved>();
  o.orbit->pinchSpeed = 1.f;
  o.target = &l.car->transform();
  l.car->transform().setPosition({10.f, 0.f, 10.f});
  if (withTarget) o.orbit->target = o.target;
  return o;
}

TEST(MouseOrbitImproved, WithoutATargetOrACameraNothingMoves) {
  for (bool target : {false, true}) {
    SCOPED_TRACE(target ? "no camera" : "no target");
    Orbit o;
    CarLevel level([&](CarLevel& l) { o = orbitRig(l, target, !target); });
    const Vec3 at = o.orbit->transform().position();
    level.frames(8);
    EXPECT_EQ(o.orbit->transform().position(), at);
    EXPECT_FLOAT_EQ(o.orbit->orbitX(), 0.f);
  }
}

TEST(MouseOrbitImproved, CirclesByItselfAtTheTargetsDistance) {
  Orbit o;
  CarLevel level([&](CarLevel& l) { o = orbitRig(l); });
  level.frame();
  EXPECT_TRUE(o.orbit->getComponent<Rigidbody>()->freezeRotation());
  EXPECT_NEAR(o.orbit->orbitY(), 20.f, 1e-3f);
  level.frames(7);  // a second: 87.5 degrees with the defaults
  EXPECT_NEAR(o.orbit->orbitX(), 87.5f, 1e-3f);
  // Eight frames of 0.125 s at 87.5 degrees a second make the yaw; the pitch is still the starting
  // 20. The camera sits 1.5 behind the target along its own view axis and so looks straight at it.
  const Quat r = Quat::euler(20.f, 87.5f, 0.f);
  expectNear(o.orbit->transform().position(), o.target->position() + r * Vec3(0.f, 0.f, -1.5f));
  EXPECT_LT(Quat::angle(o.orbit->transform().rotation(), r), 0.01f);
}

TEST(MouseOrbitImproved, ADragTurnsItPausesTheOrbitAndStopsAtTheElevationLimits) {
  Orbit o;
  CarLevel level([&](CarLevel& l) { o = orbitRig(l); });
  Input& input = level.world.service<Input>();
  level.frame();
  const float x0 = o.orbit->orbitX();
  // The finger only lands here, so this frame still turns by itself, 10.9375 degrees, as does the
  // drag's own frame: 21.875 + 35 = 56.875 in all.
  input.touchBegin(0, {100.f, 100.f});
  level.frame();
  input.touchMove(0, {110.f, 104.f});  // 10 px right, 4 px up
  level.frame();
  EXPECT_TRUE(o.orbit->manual());
  // Two automatic steps, then the drag: 10 x 175 x 0.02.
  EXPECT_NEAR(o.orbit->orbitX(), x0 + 2 * 87.5f * 0.125f + 35.f, 1e-3f);
  EXPECT_NEAR(o.orbit->orbitY(), 20.f - 4.f * 1.5f, 1e-3f);
  const float held = o.orbit->orbitX();
  level.frames(39);  // 4.875 s more of the manual phase
  EXPECT_FLOAT_EQ(o.orbit->orbitX(), held);
  // These bring the wait to 5.125 s after the drag's frame, and the manual phase is over. The
  // angle is compared one frame later, once an automatic step has been added.
  level.frames(2);
  EXPECT_FALSE(o.orbit->manual());
  level.frame();
  EXPECT_GT(o.orbit->orbitX(), held) << "the orbit resumes from where the player left it";

  // From 104 to 300 is 196 px, which at 1.5 degrees a pixel would take 294 off the pitch of 14; it
  // stops at 10. The 600 px back would add 900 and stop at 80.
  input.touchMove(0, {110.f, 300.f});  // far up: down to the lowest elevation
  level.frame();
  EXPECT_FLOAT_EQ(o.orbit->orbitY(), 10.f);
  input.touchMove(0, {110.f, -300.f});
  level.frame();
  EXPECT_FLOAT_EQ(o.orbit->orbitY(), 80.f);
}

TEST(MouseOrbitImproved, PinchingZoomsAndTheFirstPinchAlwaysCountsAsSpreading) {
  Orbit o;
  CarLevel level([&](CarLevel& l) { o = orbitRig(l); });
  Input& input = level.world.service<Input>();
  level.frame();
  input.touchBegin(0, {100.f, 100.f});
  input.touchBegin(1, {200.f, 100.f});
  level.frame();
  input.touchMove(0, {110.f, 100.f});  // closer together, but the first pinch frame
  level.frame();
  // The gap shrinks from 100 to 90 px, yet the distance grows: one finger moved 10 px, the other
  // none, and that difference divided by 10 is added to 1.5, giving 2.5.
  const float afterFirst = 1.5f + 10.f / 10.f;
  expectNear(o.orbit->transform().position(),
             o.target->position() + o.orbit->transform().rotation() * Vec3(0.f, 0.f, -afterFirst));
  // Closer still: now it compares with the last distance and moves in, through the target.
  input.touchMove(0, {140.f, 100.f});
  input.touchMove(1, {160.f, 100.f});
  level.frame();
  // The gap falls from 90 to 20 px. The moves are +30 and -40, 70 apart, so 7 is taken off: 2.5 -
  // 7 = -4.5, and the minus sign puts the camera on the far side of the target.
  const float afterSecond = afterFirst - glm::distance(Vec2(30.f, 0.f), Vec2(-40.f, 0.f)) / 10.f;
  EXPECT_LT(afterSecond, 0.f);
  expectNear(o.orbit->transform().position(),
             o.target->position() + o.orbit->transform().rotation() * Vec3(0.f, 0.f, -afterSecond));
}

TEST(MouseOrbitImproved, ClampAngle) {
  struct Case {
    float angle, min, max, out;
  };
  // Angles beyond a full turn are first moved by 360, -370 to -10 and 400 to 40, and then held
  // between the bounds.
  const std::array<Case, 6> cases{{
      {45.f, 10.f, 80.f, 45.f},
      {-370.f, -360.f, 360.f, -10.f},
      {400.f, -360.f, 360.f, 40.f},
      {5.f, 10.f, 80.f, 10.f},
      {90.f, 10.f, 80.f, 80.f},
      {45.f, 80.f, 10.f, 10.f},  // bounds given the wrong way round: the upper one wins
  }};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(c.angle, c.min, c.max), c.out);
}

// ---- follower, in-car camera, pointer

TEST(CamFixTo, FollowsTheTargetAfterEveryFrame) {
  CamFixTo* fix = nullptr;
  CarLevel level([&](CarLevel& l) {
    fix = l.world.createObject("Follower")->addComponent<CamFixTo>();
    fix->target = &l.car->transform();
  });
  level.frame();
  // The car moves between frames, so one frame has to bring over position and rotation together.
  // Rotations are compared by angle because a quaternion and its negative are the same rotation.
  level.car->transform().setPositionAndRotation({3.f, 4.f, 5.f}, Quat::euler(10.f, 20.f, 30.f));
  level.frame();
  EXPECT_EQ(fix->transform().position(), Vec3(3.f, 4.f, 5.f));
  EXPECT_LT(Quat::angle(fix->transform().rotation(), Quat::euler(10.f, 20.f, 30.f)), 0.01f);
  level.world.destroyImmediate(level.car);
  level.frame();  // a target gone: it stays where it was
  EXPECT_EQ(fix->transform().position(), Vec3(3.f, 4.f, 5.f));
}

TEST(DriverCamera, HidesTheListedMeshesWhileEnabledAndSkipsEmptySlotsAndItsOwnHolder) {
  DriverCamera* cam = nullptr;
  GameObject *roof = nullptr, *seat = nullptr;
  CarLevel level([&](CarLevel& l) {
    roof = l.world.createObject("Roof", &l.car->transform());
    seat = l.world.createObject("Seat", &l.car->transform());
    GameObject* o = l.world.createObject("InCar", &seat->transform());
    cam = o->addComponent<DriverCamera>();
    GameObject* gone = l.world.createObject("Gone");
    // Besides the roof, the list holds a null slot, an object destroyed before the build ends, and
    // the seat, whose hiding would switch off the camera below it. No frame is run before the
    // checks: hiding happens when the component is enabled.
    cam->meshes = {&roof->transform(), nullptr, &gone->transform(), &seat->transform()};
    l.world.destroyImmediate(gone);
  });
  EXPECT_FALSE(roof->activeSelf());
  EXPECT_TRUE(seat->activeSelf());
  EXPECT_TRUE(cam->isActiveAndEnabled());
  EXPECT_TRUE(level.log.contains("DriverCamera: Seat holds the camera itself and is not hidden"));
  cam->setEnabled(false);
  EXPECT_TRUE(roof->activeSelf());
  cam->setEnabled(true);
  EXPECT_FALSE(roof->activeSelf());
}

TEST(CameraCycle, GoesRoundTheViewsAndBackToNoneSkippingEmptySlots) {
  CameraCycle* cycle = nullptr;
  GameObject *driver = nullptr, *fixed = nullptr;
  CarLevel level([&](CarLevel& l) {
    driver = l.world.createObject("DriverView", &l.car->transform());
    fixed = l.world.createObject("FixedView", &l.car->transform());
    driver->setActive(false);
    fixed->setActive(false);
    cycle = l.world.createObject("CameraChoice")->addComponent<CameraCycle>();
    cycle->views = {driver, nullptr, fixed};
  });
  struct Step {
    bool driver, fixed;
  };
  // Twice round: none, the driver's, the fixed one (the empty slot between them is passed).
  const Step steps[] = {{true, false}, {false, true}, {false, false}, {true, false}, {false, true}, {false, false}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    cycle->Next();
    EXPECT_EQ(driver->activeSelf(), steps[i].driver);
    EXPECT_EQ(fixed->activeSelf(), steps[i].fixed);
  }
  // The fixed view switched off by something else: the round starts again from the first.
  cycle->Next();
  cycle->Next();
  // The six steps ended at none, so the two presses above have reached the fixed view. Had the
  // component counted presses, the next would give none; the driver's view coming up shows that it
  // goes by which view is active.
  fixed->setActive(false);
  cycle->Next();
  EXPECT_TRUE(driver->activeSelf());
}

TEST(CarArrow, HoversAboveTheCarAndTurnsWithItsHeadingOnly) {
  CarArrow* arrow = nullptr;
  CarLevel level([&](CarLevel& l) { arrow = l.world.createObject("Pointer")->addComponent<CarArrow>(); });
  level.frame();
  EXPECT_EQ(arrow->target(), &level.car->transform());
  struct Case {
    const char* what;
    Vec3 angles;
  };
  const std::array<Case, 3> cases{{
      {"level", {0.f, 40.f, 0.f}},
      {"climbing a slope", {-25.f, 40.f, 0.f}},
      {"leaning over", {0.f, 40.f, 70.f}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    level.car->transform().setPositionAndRotation({100.f, 3.f, 50.f}, Quat::euler(c.angles));
    level.frame();
    // The pointer stays 20 above the car's 3, measured straight up in the world even when the car
    // leans; of the rotation just the yaw of 40 is taken over.
    expectNear(arrow->transform().position(), {100.f, 23.f, 50.f});
    EXPECT_LT(Quat::angle(arrow->transform().rotation(), Quat::euler(0.f, 40.f, 0.f)), 0.05f);
  }
}

// ---- an animal that thinks only while seen

TEST(RenderOptimizer, RunsTheAnimalOnlyWhileACameraSeesIt) {
  Enemy2* animal = nullptr;
  GameObject* body = nullptr;
  CarLevel level([&](CarLevel& l) {
    l.world.createObject("Eye")->addComponent<Camera>();  // at the origin, looking along +z
    body = l.world.createObject("Zebra");
    body->transform().setPosition({0.f, 0.f, 10.f});
    body->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    body->addComponent<MeshRenderer>();
    animal = body->addComponent<Enemy2>();
    // The optimizer is given the thinking component alone. The object and its renderer have to
    // stay on, or no camera could see the animal again and wake it.
    body->addComponent<RenderOptimizer>()->enemy = animal;
  });
  level.frame();
  EXPECT_TRUE(animal->enabled());
  body->transform().setPosition({0.f, 0.f, -10.f});  // behind the camera
  level.frame();
  EXPECT_FALSE(animal->enabled());
  body->transform().setPosition({0.f, 0.f, 10.f});
  level.frame();
  EXPECT_TRUE(animal->enabled());
}

// ---- the garage colour in a level

TEST(StoredColor, ReadsTheGaragesFormAndRefusesWhatIsNotAColour) {
  const Color amber{0.25f, 0.5f, 0.75f, 1.f};
  const std::string stored = encodeStoredColor(amber);
  // One leading byte and four floats of 4 bytes make 17; base64 turns each started group of 3
  // bytes into 4 characters, 6 x 4 = 24.
  EXPECT_EQ(stored.size(), 24u);  // 17 bytes
  EXPECT_EQ(decodeStoredColor(stored), amber);
  // Built by hand as a leading zero byte and five floats, lowest byte first, 21 bytes in all. A
  // longer entry is still read: the first four floats count and the fifth is ignored.
  std::string five(1, '\0');
  for (float v : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) five.push_back(static_cast<char>((bits >> (8 * i)) & 0xffu));
  }
  EXPECT_EQ(decodeStoredColor(base64Encode(five)), Color(0.1f, 0.2f, 0.3f, 0.4f));
  // Red fills bytes 1 to 4 and green 5 to 8, so the bytes written below put 0x7fc00000 in green's
  // place. Green alone falls to 0; the other channels keep their values.
  std::string nan = base64Decode(stored).value();
  nan[5] = nan[6] = '\0', nan[7] = '\xc0', nan[8] = '\x7f';  // green: a quiet NaN
  EXPECT_EQ(decodeStoredColor(base64Encode(nan)), Color(0.25f, 0.f, 0.75f, 1.f));
  // Twenty characters decode to 15 bytes, too few for four floats. The last entry has the full 17
  // bytes, but starts with 1 where the form built above starts with 0.
  for (const std::string& bad : {std::string("not base64!"), std::string(""), stored.substr(0, 20),
                                base64Encode(std::string(17, '\x01'))})
    EXPECT_EQ(decodeStoredColor(bad), Color::clear()) << bad;
}

TEST(CarSettingsLevel, PaintsEachPartsOwnMaterialWithTheStoredColourOrAmber) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: no key
    Color paint;
  };
  const std::array<Case, 3> cases{{
      {"no stored colour: amber (stored alpha 0)", nullptr, {0.976f, 0.737f, 0.102f, 0.f}},
      {"the garage's colour", "garage", {0.1f, 0.2f, 0.3f, 1.f}},
      {"a broken entry", "####", {0.f, 0.f, 0.f, 0.f}},
  }};
  // The broken entry decodes to transparent black and is still applied: with alpha forced to 1 the
  // car turns out plain black, not amber.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MaterialRef shared = std::make_shared<Material>("paint", Color::white());
    MeshRenderer *body = nullptr, *cabin = nullptr;
    CarLevel level([&](CarLevel& l) {
      if (c.stored)
        storedSettings(l.world).setString(
            keys::carColor2(3), std::string(c.stored) == "garage" ? encodeStoredColor(c.paint) : std::string(c.stored));
      storedSettings(l.world).setString(keys::carColor2(1), encodeStoredColor(Color::red()));  // another car's
      auto part = [&](const char* name) {
        auto* r = l.world.createObject(name, &l.car->transform())->addComponent<MeshRenderer>();
        r->setSharedMaterial(shared);
        return r;
      };
      body = part("Body"), cabin = part("Cabin");
      GameObject* bare = l.world.createObject("Bare", &l.car->transform());
      auto* paint = l.car->addComponent<CarSettingsLevel>();
      paint->carId = 3;
      // A part without a renderer and a null slot stand before the cabin: the cabin getting its
      // paint shows that neither ends the loop.
      paint->colorableParts = {&body->transform(), &bare->transform(), nullptr, &cabin->transform()};
    });
    level.frame();
    for (MeshRenderer* r : {body, cabin}) {
      ASSERT_TRUE(r->hasMaterialInstance());
      // Opaque: the stored alpha never makes the car see-through.
      EXPECT_EQ(r->drawnMaterial()->color(), Color(c.paint.r, c.paint.g, c.paint.b, 1.f));
    }
    EXPECT_EQ(shared->color(), Color::white()) << "the shared material is left alone";
  }
}

}  // namespace
}  // namespace sv::game::test
