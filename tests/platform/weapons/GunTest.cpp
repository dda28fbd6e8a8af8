// Guns turn held fire requests into shots at their fire rate and report every bullet once;
// the gun holder hands requests to its current gun and switches round its guns.
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/weapons/Bullet.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/GunHolder.hpp"

namespace sv::test {

// Stands in for a level controller that wants to hear of every bullet.
class ShotCounter : public Behaviour {
  SV_COMPONENT(ShotCounter, Behaviour)
 public:
  int shots = 0;
  void PlayerShoot() { ++shots; }
  // Lists the method under its string name, so a gun whose shotMessage is "PlayerShoot" can reach
  // it through its shotReceiver without knowing this type.
  static void describe(Describe<ShotCounter>& d) { d.method("PlayerShoot", &ShotCounter::PlayerShoot); }
};
SV_REGISTER_COMPONENT(ShotCounter)

namespace {

constexpr double kFrame = 1.0 / 60.0;

class GunTest : public ::testing::Test {
 protected:
  // The gun keeps its default settings and sits on an object of its own, so a test can hide that
  // object or hang a muzzle flash under it.
  Gun* makeGun(const char* name, Transform* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    return o->addComponent<Gun>();
  }
  // Holds the trigger for `seconds`, asking once a frame; returns the shots fired.
  int holdTrigger(Gun& gun, double seconds) {
    // shots() runs on over the gun's life, so the difference lets a test hold the same gun's
    // trigger several times and judge each hold alone.
    int before = gun.shots();
    // Adding 0.5 rounds to the nearest frame, as the division may land just under a whole number:
    // 2 s gives 120 frames, 0.45 s gives 27, 0.1 s gives 6.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) {
      // Time moves before the request, so each request falls in a frame of its own; a second one
      // within a frame would be refused.
      world.step(kFrame);
      gun.shoot();
    }
    return gun.shots() - before;
  }
  // GoogleTest builds a new fixture for each test, so no clock, gun or GUI state carries over from
  // one test to the next.
  World world;
};

TEST_F(GunTest, AHeldTriggerFiresAtTheGunsFireRate) {
  struct Case {
    float fireRate;
    int shotsInTwoSeconds;
  };
  // The first request fires at once, then one shot per 1/fireRate seconds.
  const std::array<Case, 4> cases{{{5.f, 10}, {1.f, 2}, {60.f, 120}, {0.f, 0}}};
  // At 5 shots a second the interval is 12 frames: shots fall on frames 1, 13 and so on up to 109,
  // ten in 120 frames. At 60 every frame fires. A rate of 0 refuses even the first request.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fireRate);
    Gun* gun = makeGun("Rifle");
    gun->fireRate = c.fireRate;
    EXPECT_EQ(holdTrigger(*gun, 2.0), c.shotsInTwoSeconds);
  }
}

TEST_F(GunTest, ReleasingTheTriggerDoesNotSaveUpShots) {
  Gun* gun = makeGun("Rifle");
  // Two shots a second make the interval 30 frames, which the frame counts below are chosen
  // around.
  gun->fireRate = 2.f;
  EXPECT_EQ(holdTrigger(*gun, 0.1), 1);
  for (int i = 0; i < 120; ++i) world.step(kFrame);  // two idle seconds
  // The next request fires at once, the one after waits the full interval again.
  EXPECT_EQ(holdTrigger(*gun, 0.45), 1);
  // The previous hold fired on its first frame and used 27 of the 30 frames. These six requests
  // cross the end of the interval, so exactly one more shot comes out.
  EXPECT_EQ(holdTrigger(*gun, 0.1), 1);
}

TEST_F(GunTest, ADisabledOrHiddenGunDoesNotFire) {
  Gun* gun = makeGun("Rifle");
  gun->setEnabled(false);
  EXPECT_EQ(holdTrigger(*gun, 0.5), 0);
  // Enabling the component again before hiding its object tests each condition by itself.
  gun->setEnabled(true);
  gun->gameObject().setActive(false);
  EXPECT_EQ(holdTrigger(*gun, 0.5), 0);
}

TEST_F(GunTest, EveryBulletCallsTheShotHookOnce) {
  GameObject* level = world.createObject("Level");
  auto* counter = level->addComponent<ShotCounter>();
  Gun* gun = makeGun("Shotgun");
  gun->bulletsPerShot = 5;
  gun->spread = 4.f;
  gun->fireRate = 1.f;
  gun->shotReceiver = level;
  gun->shotMessage = "PlayerShoot";
  int hooked = 0;
  gun->onShot = [&](Bullet& b) {
    ++hooked;
    EXPECT_TRUE(b.hasFlown());
  };
  world.step(kFrame);
  ASSERT_TRUE(gun->shoot());
  // The counts below also prove that this refused request sent out no bullets: they stay at 5, not
  // 10.
  EXPECT_FALSE(gun->shoot());  // same frame: not due yet
  EXPECT_EQ(hooked, 5);
  EXPECT_EQ(counter->shots, 5);
  EXPECT_EQ(gun->bulletsFired(), 5);
}

TEST_F(GunTest, SpreadKeepsEveryBulletWithinItsCone) {
  Gun* gun = makeGun("Shotgun");
  gun->bulletsPerShot = 200;
  gun->spread = 5.f;
  float widest = 0.f;
  gun->onShot = [&](Bullet& b) {
    // Rounding can lift the dot product of two unit vectors just above 1, where acos gives NaN.
    // std::max would then silently keep the old widest angle, so the value is capped first.
    float angle = std::acos(std::min(1.f, glm::dot(b.direction(), vec3::forward))) * kRad2Deg;
    widest = std::max(widest, angle);
  };
  world.step(kFrame);
  gun->shoot();
  // The spread is measured from the axis to the edge, so 5 means up to 5 degrees off to any side;
  // the extra 0.001 allows for float rounding.
  EXPECT_LE(widest, 5.001f);
  EXPECT_GT(widest, 2.f);  // the cone is used, not just its axis
}

TEST_F(GunTest, TheOverlayIsTheCrosshairInNormalViewTheScopeWhenZoomedAndNothingWhenInactive) {
  auto cross = std::make_shared<const Texture>("kit-test-cross", 32, 16);
  auto scope = std::make_shared<const Texture>("kit-test-scope", 64, 64);
  Gun* gun = makeGun("Rifle");
  gun->crosshair = cross;
  gun->scope = scope;
  // Steps one frame so that the gun's latest state gets drawn, then gives the last GUI call, or
  // null when nothing was drawn.
  auto drawn = [&]() -> const GuiCall* {
    world.step(kFrame);
    auto calls = Gui::of(world).calls();
    return calls.empty() ? nullptr : &calls.back();
  };
  world.step(kFrame);  // the GUI service exists from here on
  const GuiCall* c = drawn();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->texture, cross);
  // The texture keeps its own size: (1280 - 32) / 2 = 624 and (720 - 16) / 2 = 352.
  EXPECT_EQ(c->rect, (Rect{624.f, 352.f, 32.f, 16.f}));  // centred on the 1280 x 720 screen
  gun->setZoom(true);
  c = drawn();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->texture, scope);
  // Unlike the crosshair, the 64 x 64 scope is stretched over the whole screen.
  EXPECT_EQ(c->rect, (Rect{0.f, 0.f, 1280.f, 720.f}));
  gun->active = false;
  EXPECT_EQ(drawn(), nullptr);
}

class GunHolderTest : public GunTest {
 protected:
  // The guns are made as children first and the holder added last, as the tests read its gun list
  // straight away, without a world step between.
  GunHolder* holderWith(int guns) {
    GameObject* player = world.createObject("Player");
    for (int i = 0; i < guns; ++i) makeGun(("Gun" + std::to_string(i)).c_str(), &player->transform());
    return player->addComponent<GunHolder>();
  }
};

TEST_F(GunHolderTest, SwitchGunWrapsToTheFirstAndShowsOnlyTheCurrentGun) {
  GunHolder* h = holderWith(3);
  ASSERT_EQ(h->guns.size(), 3u);
  // One digit per gun in list order, so a single comparison shows both which gun is visible and
  // that the others are hidden.
  auto shown = [&] {
    std::string s;
    for (auto& g : h->guns) s += g->gameObject().activeSelf() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "100");
  // Four switches over three guns go once past the end: from 0 to 1, 2, back to 0, then 1.
  const std::array<int, 4> expected{1, 2, 0, 1};
  for (int want : expected) {
    h->switchGun();
    EXPECT_EQ(h->currentIndex, want);
    EXPECT_EQ(h->current(), h->guns[static_cast<std::size_t>(want)].get());
  }
  EXPECT_EQ(shown(), "010");
}

TEST_F(GunHolderTest, WithOneGunSwitchKeepsItAndWithNoneEverythingIsANoOp) {
  GunHolder* one = holderWith(1);
  Gun* only = one->current();
  ASSERT_NE(only, nullptr);
  one->switchGun();
  EXPECT_EQ(one->current(), only);
  EXPECT_TRUE(only->gameObject().activeSelf());

  GunHolder* none = holderWith(0);
  none->switchGun();
  none->zoom();
  // With a frame gone by, the refused shot below is down to the empty holder and not to timing.
  world.step(kFrame);
  EXPECT_FALSE(none->shoot());
  EXPECT_EQ(none->current(), nullptr);
}

TEST_F(GunHolderTest, ZoomTogglesTheCurrentGunsScopeAndSwitchingLeavesIt) {
  GunHolder* h = holderWith(2);
  Gun* first = h->current();
  first->fieldOfView = 60.f;
  first->zoomFieldOfView = 15.f;
  h->zoom();
  EXPECT_TRUE(first->zoomed());
  EXPECT_FLOAT_EQ(h->fieldOfView(), 15.f);
  h->switchGun();
  EXPECT_FALSE(first->zoomed());
  EXPECT_FALSE(h->current()->zoomed());
  // With two guns this wraps back to the first, which was left unzoomed, so the two toggles below
  // go in and out again.
  h->switchGun();
  h->zoom();
  h->zoom();
  EXPECT_FALSE(first->zoomed());
  EXPECT_FLOAT_EQ(h->fieldOfView(), 60.f);
}

TEST_F(GunHolderTest, TheViewCameraFollowsTheZoom) {
  GunHolder* h = holderWith(1);
  // The camera sits below the holder's object. No world step follows, so zoom() itself has to
  // update its field of view.
  auto* cam = world.createObject("Eye", &h->transform())->addComponent<Camera>();
  h->current()->zoomFieldOfView = 18.f;
  h->zoom();
  EXPECT_FLOAT_EQ(cam->fieldOfView, 18.f);
  h->zoom();
  EXPECT_FLOAT_EQ(cam->fieldOfView, h->current()->fieldOfView);
}

TEST_F(GunHolderTest, ShootGoesToTheCurrentGunOnly) {
  GunHolder* h = holderWith(2);
  world.step(kFrame);
  EXPECT_TRUE(h->shoot());
  EXPECT_EQ(h->guns[0]->shots(), 1);
  h->switchGun();
  // A new frame passes before the second gun is asked; the first gun's count must then stay at 1.
  world.step(kFrame);
  EXPECT_TRUE(h->shoot());
  EXPECT_EQ(h->guns[0]->shots(), 1);
  EXPECT_EQ(h->guns[1]->shots(), 1);
  EXPECT_FALSE(world.sendMessage(h->gameObject(), "NoSuchMessage"));
  world.step(kFrame);
  EXPECT_TRUE(world.sendMessage(h->gameObject(), "SwitchGun"));
  EXPECT_EQ(h->currentIndex, 0);
}

TEST_F(GunHolderTest, TheWheelStepsTheScopeWithinItsLevelsAndLookSlowsWithMagnification) {
  GunHolder* h = holderWith(1);
  Gun* g = h->current();
  g->fieldOfView = 60.f;
  g->zoomLevels = {20.f, 10.f, 5.f};
  h->stepZoom(1);
  EXPECT_EQ(g->zoomLevel(), 0) << "no steps outside the scope";
  EXPECT_FLOAT_EQ(h->lookScale(), 1.f);
  h->zoom();
  const struct {
    int steps;
    int level;
  } steps[] = {{1, 1}, {5, 2}, {1, 2}, {-1, 1}, {-9, 0}};
  // Each row starts from the level the last one left, so their order matters. From level 1, five
  // steps stop at 2, the last index; from 1, nine steps back stop at 0. That leaves the 20 degree
  // level for the look scale check below.
  for (auto s : steps) {
    h->stepZoom(s.steps);
    EXPECT_EQ(g->zoomLevel(), s.level) << s.steps;
    EXPECT_FLOAT_EQ(h->fieldOfView(), g->zoomLevels[static_cast<std::size_t>(s.level)]);
  }
  // Things look tan(30) / tan(10) times nearer at 20 degrees: a pixel of mouse travel turns
  // the view that much less.
  EXPECT_NEAR(h->lookScale(), std::tan(10.f * 3.14159265f / 180.f) / std::tan(30.f * 3.14159265f / 180.f), 1e-4f);
}

TEST_F(GunHolderTest, HeldBreathSteadiesTheScopeForAWhileThenMustRecover) {
  GunHolder* h = holderWith(1);
  // Frames are clamped to a third of a second: time passes in tenths.
  auto seconds = [&](double s) {
    // Rounds to whole tenths, so that 1.1 s gives 11 steps even if the product falls slightly
    // short.
    for (int i = 0, n = static_cast<int>(s * 10.0 + 0.5); i < n; ++i) world.step(0.1);
  };
  h->breathSeconds = 2.f;
  h->breathRecoverySeconds = 1.f;
  h->holdBreath(true);
  seconds(1.0);
  EXPECT_FLOAT_EQ(h->breathLeft(), 1.f) << "no breath is spent outside the scope";
  h->zoom();
  seconds(1.0);
  EXPECT_TRUE(h->isSteady());
  // breathLeft() is a fraction of the full breath: 1 s out of breathSeconds = 2 leaves 0.5.
  EXPECT_NEAR(h->breathLeft(), 0.5f, 1e-3f);
  // Scoped time is now 2.1 s; the tenth beyond 2 s makes sure the breath runs out despite rounding
  // in the summed steps.
  seconds(1.1);
  EXPECT_TRUE(h->isOutOfBreath());
  EXPECT_FALSE(h->isSteady()) << "holding the key no longer helps";
  h->holdBreath(false);
  seconds(0.5);
  h->holdBreath(true);
  EXPECT_FALSE(h->isSteady()) << "a half breath is not enough to hold again";
  // The waits since the breath ran out come to 0.5 + 0.6 + 0.1 = 1.2 s, past the 1 s recovery.
  seconds(0.6);
  h->holdBreath(false);
  seconds(0.1);
  EXPECT_FALSE(h->isOutOfBreath());
}

TEST_F(GunTest, AShotFlashesTheMuzzleAndLeavesItsRecoilOnce) {
  Gun* g = makeGun("Rifle");
  GameObject* flash = world.createObject("Flash", &g->transform());
  g->muzzleFlash = flash;
  g->flashSeconds = 0.05f;
  g->recoil = 2.f;
  world.step(kFrame);
  EXPECT_FALSE(flash->activeSelf());
  ASSERT_TRUE(g->shoot());
  EXPECT_TRUE(flash->activeSelf());
  EXPECT_FLOAT_EQ(g->takeRecoil(), 2.f);
  // Taking the recoil also clears it, so a caller that asks every frame applies each kick once.
  EXPECT_FLOAT_EQ(g->takeRecoil(), 0.f);
  // Four frames are about 0.067 s, clearly past the 0.05 s flash; three would land right on its
  // end.
  for (int i = 0; i < 4; ++i) world.step(kFrame);
  EXPECT_FALSE(flash->activeSelf());
}

}  // namespace
}  // namespace sv::test
