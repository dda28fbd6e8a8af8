// Trigger contacts: which pairs report, enter/stay/exit over a contact's life, every way a
// contact can end, and handlers that destroy or deactivate things while calls go out.
#include "tests/platform/physics/PhysicsFixture.hpp"
#include "platform/core/World.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace sv::test {
namespace {

// One object's half of a pair. BodyKind::None means the collider stands without a rigid body,
// which the row names call static.
struct Side {
  bool trigger;
  BodyKind body;
};

// `reports` decides the whole expectation of a row: enters, stays and exits on both sides, so a
// pair that reports to one side alone fails.
struct PairCase {
  const char* name;
  Side a, b;
  bool reports;
};

constexpr auto None = BodyKind::None;
constexpr auto Dyn = BodyKind::Dynamic;
constexpr auto Kin = BodyKind::Kinematic;

TEST_F(PhysicsTest, PairsReportWhenOneIsATriggerAndOneHasARigidBody) {
  const std::array<PairCase, 10> cases{{
      {"static trigger, dynamic solid", {true, None}, {false, Dyn}, true},
      {"static trigger, kinematic solid", {true, None}, {false, Kin}, true},
      {"static trigger, static solid", {true, None}, {false, None}, false},
      {"static trigger, static trigger", {true, None}, {true, None}, false},
      {"dynamic trigger, static solid", {true, Dyn}, {false, None}, true},
      {"kinematic trigger, static trigger", {true, Kin}, {true, None}, true},
      {"kinematic trigger, kinematic trigger", {true, Kin}, {true, Kin}, true},
      {"dynamic trigger, dynamic solid", {true, Dyn}, {false, Dyn}, true},
      {"dynamic solid, dynamic solid", {false, Dyn}, {false, Dyn}, false},
      {"kinematic solid, static solid", {false, Kin}, {false, None}, false},
  }};
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh world per row keeps contacts and bodies of one row out of the next. Without gravity
    // the dynamic bodies don't fall out of the overlap.
    World w;
    Physics::of(w).setGravity(Vec3(0.f));
    auto make = [&](const char* name, Vec3 at, Side s) {
      GameObject* o = w.createObject(name);
      o->transform().setPosition(at);
      addBody(*o, s.body);
      auto* col = o->addComponent<SphereCollider>();
      col->setIsTrigger(s.trigger);
      return o->addComponent<TriggerProbe>();
    };
    TriggerProbe* a = make("A", {0.f, 0.f, 0.f}, c.a);
    // The centres are 0.6 apart, close enough for the two default spheres to overlap from the
    // first step on.
    TriggerProbe* b = make("B", {0.6f, 0.f, 0.f}, c.b);
    for (int i = 0; i < 3; ++i) w.step(0.02);
    // Of the three steps the first gives the enter and the other two a stay each, hence 1 and 2. A
    // step never sends both for a pair.
    int expectEnters = c.reports ? 1 : 0, expectStays = c.reports ? 2 : 0;
    EXPECT_EQ(a->enters, expectEnters);
    EXPECT_EQ(b->enters, expectEnters);
    EXPECT_EQ(a->stays, expectStays);
    EXPECT_EQ(b->stays, expectStays);
    if (c.reports) {
      // One name after one enter and two stays: `others` grows with enters and not with stays.
      EXPECT_EQ(a->others, std::vector<std::string>{"B"});
    }
    // At x = 5 the spheres are well apart. The first step after the move must send the exit, and
    // the second shows that it isn't sent again. The unchanged stay count proves that the exit
    // step sends no stay as well.
    b->transform().setPosition({5.f, 0.f, 0.f});
    for (int i = 0; i < 2; ++i) w.step(0.02);
    EXPECT_EQ(a->exits, expectEnters);
    EXPECT_EQ(b->exits, expectEnters);
    EXPECT_EQ(a->stays, expectStays);
  }
}

TEST_F(PhysicsTest, EnterStayExitGoOutInOrderOncePerStepAndPair) {
  box("Zone", {0.f, 0.f, 0.f}, Vec3(2.f), BodyKind::None, true);
  GameObject* ball = sphere("Ball", {-3.f, 0.f, 0.f}, 0.5f, BodyKind::Dynamic);
  ball->getComponent<Rigidbody>()->setVelocity({50.f, 0.f, 0.f});  // 1 m per step
  // The zone reaches 1 to each side and the ball's radius is 0.5, so they overlap while |x| < 1.5.
  // After steps 1 to 5 the ball is at -2, -1, 0, 1 and 2: enter at -1, stays at 0 and 1, exit at
  // 2. The remaining steps would show any late call.
  steps(8);  // in at x = -1.5 (step 2), out past x = 1.5 (step 5)
  // Each side hears the pair in order; either side may hear it first.
  auto heard = [](const std::string& who) {
    std::vector<std::string> out;
    // rfind with position 0 can match at the start of the line alone, so "Zone." keeps "Zone.enter
    // Ball" and drops "Ball.enter Zone".
    for (const std::string& line : TriggerProbe::journal())
      if (line.rfind(who + ".", 0) == 0) out.push_back(line);
    return out;
  };
  EXPECT_EQ(heard("Zone"), (std::vector<std::string>{"Zone.enter Ball", "Zone.stay Ball", "Zone.stay Ball", "Zone.exit Ball"}));
  EXPECT_EQ(heard("Ball"), (std::vector<std::string>{"Ball.enter Zone", "Ball.stay Zone", "Ball.stay Zone", "Ball.exit Zone"}));
  // An ended pair must also leave the table of pairs, not just fall silent.
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

// `end` runs between two steps on a contact that both sides have already entered. A false flag
// means that the side is destroyed or, if it survives, must hear no exit.
struct EndCase {
  const char* name;
  std::function<void(World&, GameObject* zone, GameObject* ball)> end;
  bool zoneHearsExit, ballHearsExit;
  int lastStays = 0;  // a destroy at the end of the frame leaves that frame's step its stay
};

TEST_F(PhysicsTest, EveryWayAContactEndsSendsOneExit) {
  const std::array<EndCase, 11> cases{{
      {"zone collider disabled", [](World&, GameObject* z, GameObject*) { z->getComponent<Collider>()->setEnabled(false); },
       true, true},
      {"ball collider disabled", [](World&, GameObject*, GameObject* b) { b->getComponent<Collider>()->setEnabled(false); },
       true, true},
      {"zone deactivated", [](World&, GameObject* z, GameObject*) { z->setActive(false); }, true, true},
      {"ball deactivated", [](World&, GameObject*, GameObject* b) { b->setActive(false); }, true, true},
      {"zone destroyed at the end of the frame", [](World& w, GameObject* z, GameObject*) { w.destroy(z); }, false, true,
       1},
      {"ball destroyed at once by a behaviour",
       [](World& w, GameObject* z, GameObject* b) {
         // The hook is stored here and runs during a later step, after `end` has returned. `w`
         // refers to the row's World, which outlives the hook, while the pointer `b` is a
         // parameter and has to be copied.
         z->getComponent<TriggerProbe>()->once = [&w, b](TriggerProbe&) { w.destroyImmediate(b); };
       },
       true, false, 1},
      {"ball destroyed at once between frames: no game code runs, the contact ends silently",
       [](World& w, GameObject*, GameObject* b) { w.destroyImmediate(b); }, false, false},
      {"zone collider component destroyed",
       [](World& w, GameObject* z, GameObject*) { w.destroy(z->getComponent<Collider>()); }, true, true, 1},
      {"ball's rigid body destroyed: two static colliders do not report",
       [](World& w, GameObject*, GameObject* b) { w.destroyImmediate(b->getComponent<Rigidbody>()); }, true, true},
      {"zone made solid", [](World&, GameObject* z, GameObject*) { z->getComponent<Collider>()->setIsTrigger(false); },
       true, true},
      {"ball moved away", [](World&, GameObject*, GameObject* b) { b->transform().setPosition({9.f, 0.f, 0.f}); }, true,
       true},
  }};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Physics::of(w).setGravity(Vec3(0.f));
    GameObject* zone = w.createObject("Zone");
    zone->addComponent<BoxCollider>()->setIsTrigger(true);
    auto* zp = zone->addComponent<TriggerProbe>();
    GameObject* ball = w.createObject("Ball");
    ball->addComponent<Rigidbody>();
    ball->addComponent<SphereCollider>();
    auto* bp = ball->addComponent<TriggerProbe>();
    for (int i = 0; i < 2; ++i) w.step(0.02);
    // These are asserts because an exit count says nothing if the contact never began.
    ASSERT_EQ(zp->enters, 1);
    ASSERT_EQ(bp->enters, 1);
    // The raw pointers dangle once their probe is destroyed. The Ref handles turn false then, so
    // zp and bp may be read below only after their handle was tested.
    Ref<TriggerProbe> zoneProbe(zp), ballProbe(bp);
    int zoneStays = zp->stays, ballStays = bp->stays;
    c.end(w, zone, ball);
    // A destroy at the end of the frame needs two steps to play out: the first still sends a stay,
    // the second sends the survivor its exit. The third step would reveal a second exit or a stray
    // stay.
    for (int i = 0; i < 3; ++i) w.step(0.02);
    if (c.zoneHearsExit) {
      ASSERT_TRUE(zoneProbe);
      EXPECT_EQ(zp->exits, 1);
      // Here lastStays is 0 for an end that takes effect before the next step, and 1 for one that
      // happens during it.
      EXPECT_EQ(zp->stays, zoneStays + c.lastStays);
    } else if (zoneProbe) {
      // Reached when the object lives on but the contact ends silently, as for the zone when the
      // ball is destroyed between frames. A destroyed probe is skipped, since it can't be read.
      EXPECT_EQ(zp->exits, 0);
    }
    if (c.ballHearsExit) {
      ASSERT_TRUE(ballProbe);
      EXPECT_EQ(bp->exits, 1);
      EXPECT_EQ(bp->stays, ballStays + c.lastStays);
    } else if (ballProbe) {
      EXPECT_EQ(bp->exits, 0);
    }
    EXPECT_EQ(Physics::of(w).triggerPairCount(), 0u);
  }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
  GameObject* zone = sphere("Zone", {0.f, 0.f, 0.f}, 1.f, BodyKind::None, true);
  sphere("Ball", {0.5f, 0.f, 0.f}, 0.5f, BodyKind::Kinematic);
  steps(2);
  zone->getComponent<Collider>()->setEnabled(false);
  steps(2);
  zone->getComponent<Collider>()->setEnabled(true);
  steps(1);
  // The contact enters, ends with the disable and enters anew after the enable. The second one is
  // still going on, so there is one exit fewer than enters.
  EXPECT_EQ(probe(zone).enters, 2);
  EXPECT_EQ(probe(zone).exits, 1);
}

TEST_F(PhysicsTest, BodyHearsTheContactsOfItsChildCollidersOncePerCollider) {
  GameObject* gate = box("Gate", {0.f, 0.f, 0.f}, Vec3(4.f), BodyKind::None, true);
  GameObject* car = world.createObject("Car");
  car->transform().setPosition({0.f, 0.f, 0.f});
  car->addComponent<Rigidbody>();
  // The car has a body and a probe but no collider of its own, so whatever it hears must come
  // through its children.
  car->addComponent<TriggerProbe>();
  GameObject* front = box("Front", {0.f, 0.f, 1.f}, Vec3(1.f), BodyKind::None, false, &car->transform());
  box("Back", {0.f, 0.f, -1.f}, Vec3(1.f), BodyKind::None, false, &car->transform());
  steps(1);
  // Two colliders of one body: two pairs, each reported once; the body's object hears both.
  EXPECT_EQ(probe(gate).enters, 2);
  EXPECT_EQ(probe(car).enters, 2);
  // A child hears its own pair and not its sibling's, while the car above hears both.
  EXPECT_EQ(probe(front).enters, 1);
  EXPECT_EQ(probe(car).others, (std::vector<std::string>{"Gate", "Gate"}));
  std::vector<std::string> seen = probe(gate).others;
  // The order of two pairs within one step isn't part of the contract, so the names are sorted
  // before comparing.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Back", "Front"}));
  EXPECT_EQ(front->getComponent<Collider>()->attachedRigidbody(), car->getComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TriggerOnAMovingBodyRidesAlongWithIt) {
  // A car's roof volume: a child trigger of a moving body, meeting the solid ground ahead.
  GameObject* car = world.createObject("Car");
  auto* rb = car->addComponent<Rigidbody>();
  rb->setVelocity({50.f, 0.f, 0.f});  // 1 m per step
  GameObject* roof = box("Roof", {0.f, 1.f, 0.f}, Vec3(1.f), BodyKind::None, true, &car->transform());
  box("Terrain", {6.f, 1.f, 0.f}, Vec3(1.f));
  // Roof and terrain each reach 0.5 to the side, so they overlap while the roof is between x = 5
  // and x = 7. The checks avoid those touching edges: at x = 4 there is no contact yet, by x = 7
  // it has been entered, and at x = 10 it is long over.
  steps(4);
  EXPECT_EQ(probe(roof).enters, 0);
  EXPECT_NEAR(roof->transform().position().x, 4.f, 1e-3f);
  steps(3);
  EXPECT_EQ(probe(roof).enters, 1);
  EXPECT_EQ(probe(roof).others, std::vector<std::string>{"Terrain"});
  steps(3);
  EXPECT_EQ(probe(roof).exits, 1);
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTriggerEachOther) {
  GameObject* animal = sphere("Animal", {0.f, 0.f, 0.f}, 1.f, BodyKind::Dynamic);
  // The zone lies wholly inside the animal's sphere and has no body of its own, so it belongs to
  // the animal's. With separate bodies this overlap would report.
  sphere("Zone", {0.f, 0.f, 0.f}, 0.5f, BodyKind::None, true, &animal->transform());
  steps(3);
  EXPECT_TRUE(TriggerProbe::journal().empty());
}

// Replays the journal: per (receiver, other) pair, a stay or exit only while entered, an
// enter only while not; returns the pairs still entered at the end.
std::set<std::string> openPairs(const std::vector<std::string>& journal) {
  std::map<std::string, int> open;
  for (const std::string& line : journal) {
    // "Zone.enter Ball" splits into "enter" and the key "Zone-Ball". This needs a receiver name
    // without dots or spaces, and at most one contact at a time per pair of names.
    auto dot = line.find('.'), space = line.find(' ');
    std::string what = line.substr(dot + 1, space - dot - 1);
    std::string key = line.substr(0, dot) + "-" + line.substr(space + 1);
    // A pair seen for the first time starts at 0, so a stay or exit without an enter before it
    // fails below.
    int& n = open[key];
    if (what == "enter") {
      EXPECT_EQ(n, 0) << line;
      n = 1;
    } else {
      EXPECT_EQ(n, 1) << line << " (not entered)";
      if (what == "exit") n = 0;
    }
  }
  std::set<std::string> out;
  for (auto& [k, n] : open)
    if (n) out.insert(k);
  return out;
}

TEST_F(PhysicsTest, HandlersThatDestroyOrDeactivateDuringDeliveryLeaveEveryContactBalanced) {
  // A body and a kinematic body in four zones: the first zone destroys the body at once,
  // the second deactivates itself, the third destroys itself at the end of the frame.
  GameObject* ball = sphere("Ball", {0.f, 0.f, 0.f}, 0.5f, BodyKind::Dynamic);
  sphere("Other", {0.2f, 0.f, 0.f}, 0.5f, BodyKind::Kinematic);
  std::vector<GameObject*> zones;
  for (int i = 0; i < 4; ++i)
    zones.push_back(sphere("Zone" + std::to_string(i), {0.f, 0.f, 0.f}, 1.f, BodyKind::None, true));
  World& w = world;
  probe(zones[0]).onEnter = [&w, ball](TriggerProbe&, Collider& c) {
    // The comparison keeps the contact with Other from destroying a ball that may already be gone.
    if (&c.gameObject() == ball) w.destroyImmediate(ball);
  };
  probe(zones[1]).onEnter = [](TriggerProbe& self, Collider&) { self.gameObject().setActive(false); };
  probe(zones[2]).onEnter = [&w](TriggerProbe& self, Collider&) { w.destroy(&self.gameObject()); };
  steps(4);
  // The destroyed ones (the ball, Zone2) hear nothing after they went; every survivor heard
  // an exit for each enter, except the two contacts that still go on.
  std::set<std::string> open = openPairs(TriggerProbe::journal());
  // A destroyed receiver can't hear an exit, so its open entries are expected. Entries such as
  // "Zone0-Ball" stay in the set, because there the receiver survived and must have heard the
  // exit.
  std::erase_if(open, [](const std::string& k) { return k.starts_with("Ball-") || k.starts_with("Zone2-"); });
  EXPECT_EQ(open,
            (std::set<std::string>{"Other-Zone0", "Other-Zone3", "Zone0-Other", "Zone3-Other"}));
  // Two pairs match the four entries above, since the journal holds both directions of a pair.
  EXPECT_EQ(physics.triggerPairCount(), 2u);
  EXPECT_EQ(probe(zones[0]).enters, 2);  // the ball, which it destroyed, and the other body
}

TEST_F(PhysicsTest, SceneUnloadEndsContactsWithoutCalls) {
  world.scenes().add("a", [](World& w) {
    GameObject* z = w.createObject("Zone");
    z->addComponent<SphereCollider>()->setIsTrigger(true);
    GameObject* b = w.createObject("Ball");
    b->addComponent<Rigidbody>()->setUseGravity(false);
    b->addComponent<SphereCollider>();
  });
  world.scenes().add("b", [](World&) {});
  GameObject* keeper = sphere("Keeper", {0.f, 0.f, 0.f}, 0.5f, BodyKind::Kinematic);
  // The mark carries the keeper through both loads, so it is still there to be asked after its
  // zone is gone.
  world.dontDestroyOnLoad(keeper);
  world.scenes().load("a");
  steps(3);
  ASSERT_EQ(probe(keeper).enters, 1);  // the kinematic keeper sits in the scene's zone
  world.scenes().load("b");
  steps(2);
  // The keeper survives and its contact is over, yet it hears no exit, unlike the survivor when a
  // zone is destroyed singly.
  EXPECT_EQ(probe(keeper).exits, 0);
  EXPECT_EQ(physics.triggerPairCount(), 0u);
}

}  // namespace
}  // namespace sv::test
