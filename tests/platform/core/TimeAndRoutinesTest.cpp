// Time, fixed steps, stepped routines and delayed calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
namespace {

// Routines that await routines, three deep, each holding a share of `held` in its frame.
class Nest : public Behaviour {
  SV_COMPONENT(Nest, Behaviour)
 public:
  std::vector<std::string> said;
  std::shared_ptr<int> held = std::make_shared<int>(0);
  bool stop = false;
  Routine Inner(int depth, bool throws) {
    const std::shared_ptr<int> share = held;
    said.push_back("in " + std::to_string(depth));
    if (depth > 0) {
      co_await Inner(depth - 1, throws);
    } else {
      co_await wait::nextFrame();
      co_await wait::until([this] { return stop; });
      said.push_back("bottom");
      if (throws) throw std::runtime_error("bottom gave way");
    }
    said.push_back("out " + std::to_string(depth));
  }
  Routine Outer(bool throws) {
    said.push_back("outer");
    co_await Inner(2, throws);
    said.push_back("outer after");
    co_await wait::nextFrame();
    co_await Inner(0, false);  // a second awaited routine in the same task
    said.push_back("outer done");
  }
  static void describe(Describe<Nest>&) {}
};
SV_REGISTER_COMPONENT(Nest)

class TimeAndRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::journal().clear();
    object = world.createObject("o");
    probe = object->addComponent<Probe>();
    probe->label = "p";
    world.step(0.0);
    Probe::journal().clear();
  }
  bool noted(const std::string& what) const {
    auto& j = Probe::journal();
    return std::find(j.begin(), j.end(), "p." + what) != j.end();
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  World world;
  GameObject* object = nullptr;
  Probe* probe = nullptr;
};

TEST_F(TimeAndRoutines, FrameTimeIsClampedAndScaled) {
  world.setTimeScale(0.5f);
  world.step(2.0);
  EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.f / 3.f);
  EXPECT_FLOAT_EQ(world.time().deltaTime, 1.f / 6.f);
}

TEST_F(TimeAndRoutines, FixedStepsFollowScaledTimeWithoutDrift) {
  int before = probe->fixedUpdates;
  frames(600);  // ten seconds at 60 frames a second: exactly 500 steps of 0.02 s
  EXPECT_EQ(probe->fixedUpdates - before, 500);
  world.setTimeScale(0.f);
  frames(60);
  EXPECT_EQ(probe->fixedUpdates - before, 500);
}

TEST_F(TimeAndRoutines, TimeScaleIsKeptInRangeAndAFrameRunsAtMostItsShareOfFixedSteps) {
  struct Case {
    float asked, kept;
  };
  for (Case c : {Case{std::numeric_limits<float>::infinity(), 100.f}, Case{1e38f, 100.f}, Case{100000.f, 100.f},
                 Case{-2.f, 0.f}, Case{std::nanf(""), 0.f}, Case{2.5f, 2.5f}}) {
    world.setTimeScale(c.asked);
    EXPECT_EQ(world.time().timeScale, c.kept) << c.asked;
  }
  LogCapture log;
  world.setTimeScale(100.f);
  int before = probe->fixedUpdates;
  world.step(1.0 / 60.0);  // 1.67 s of scaled time: 83 steps, all of them
  EXPECT_EQ(probe->fixedUpdates - before, 83);
  world.time().timeScale = 1e30f;  // written past the setter: the loop still keeps the range
  before = probe->fixedUpdates;
  world.step(1.0);  // 33 s owed, clamped to a third of a second of real time
  world.step(1.0);
  EXPECT_EQ(probe->fixedUpdates - before, 2 * Time::maximumFixedSteps);
  EXPECT_EQ(log.count("a frame owed more than 100 fixed steps; the scaled time beyond them is dropped (said once)"),
            1u);
  world.setTimeScale(1.f);
  before = probe->fixedUpdates;
  world.step(1.0 / 50.0);
  EXPECT_EQ(probe->fixedUpdates - before, 1) << "nothing owed from the dropped time";
}

TEST_F(TimeAndRoutines, WaitsOnScaledTimeStandStillAtTimeScaleZeroAndNearZero) {
  struct Case {
    float scale;
    bool ends;
  };
  for (Case c : {Case{1.f, true}, Case{0.f, false}, Case{1e-9f, false}}) {
    SCOPED_TRACE(c.scale);
    Probe::journal().clear();
    world.setTimeScale(c.scale);
    TaskId id = probe->startCoroutine("Wait", 0.5f);
    EXPECT_NE(id, 0u);
    frames(120);
    EXPECT_EQ(noted("Wait ends"), c.ends);
    probe->stopAllCoroutines();
  }
}

TEST_F(TimeAndRoutines, RoutineStartedByNameRunsAtOnceToItsFirstWaitAndStopsByName) {
  probe->startCoroutine("Count", 10);
  EXPECT_TRUE(noted("Count 0"));
  frames(2);
  EXPECT_TRUE(noted("Count 2"));
  probe->stopCoroutine("Count");
  frames(3);
  EXPECT_FALSE(noted("Count 3"));
  EXPECT_EQ(world.scheduler().taskCount(), 0u);
}

TEST_F(TimeAndRoutines, StartByNameRejectsUnknownNamesAndWrongArguments) {
  LogCapture log;
  EXPECT_EQ(probe->startCoroutine("Nope"), 0u);
  EXPECT_EQ(probe->startCoroutine("Count", std::string("three")), 0u);
  EXPECT_EQ(log.lines().size(), 2u);
  probe->stopCoroutine("NeverInterned");  // must not stop everything
}

TEST_F(TimeAndRoutines, DelayedCallsFireOnScaledTimeRepeatAndCancel) {
  probe->invoke("Ping", 0.5);
  EXPECT_TRUE(probe->isInvoking("Ping"));
  frames(29);
  EXPECT_FALSE(noted("Ping"));
  frames(2);
  EXPECT_TRUE(noted("Ping"));
  EXPECT_FALSE(probe->isInvoking("Ping"));

  Probe::journal().clear();
  probe->invoke("Ping", 0.1, 0.1);
  frames(31);  // about half a second: five calls
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p.Ping"), 5);
  probe->cancelInvoke("Ping");
  frames(30);
  EXPECT_EQ(std::count(Probe::journal().begin(), Probe::journal().end(), "p.Ping"), 5);
}

TEST_F(TimeAndRoutines, DestroyingTheOwnerEndsItsRoutinesAndCalls) {
  probe->startCoroutine("Count", 100);
  probe->invoke("Ping", 1.0);
  world.destroy(object);
  frames(1);
  EXPECT_EQ(world.scheduler().taskCount(), 0u);
  frames(100);  // nothing resumes into freed memory (the sanitizer build checks)
}

// A routine that ends, or is stopped while it waits, gives back what its parameters hold,
// once: the caller's share stays the only one, neither leaked nor released twice. (Its
// condition captures a pointer only: see wait::until.)
TEST_F(TimeAndRoutines, AStoppedRoutineReleasesWhatItsParametersHoldOnce) {
  auto held = std::make_shared<int>(1);
  probe->startCoroutine(probe->Hold(held));
  frames(2);
  EXPECT_EQ(held.use_count(), 2) << "the caller and the routine's parameter";
  *held = -1;
  frames(1);
  EXPECT_TRUE(noted("Hold ends"));
  EXPECT_EQ(held.use_count(), 1) << "a routine that ended";

  *held = 1;
  probe->startCoroutine(probe->Hold(held));
  frames(1);
  world.destroy(object);
  frames(1);
  EXPECT_EQ(world.scheduler().taskCount(), 0u);
  EXPECT_EQ(held.use_count(), 1) << "a routine stopped while it waited";
}

// An awaited routine runs at once inside the one that awaits it, and when it ends the one
// awaiting it goes on at once, whatever the depth; one that throws is said in the log and
// ends as if it returned. Every frame of the chain lets go of what it holds when the chain
// ends or is stopped, however deep it was waiting.
TEST_F(TimeAndRoutines, AwaitedRoutinesRunInsideTheirCallersAndLetGoWhenTheChainEnds) {
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the bottom throws" : "the bottom returns");
    Nest* n = world.createObject("nest")->addComponent<Nest>();
    LogCapture log;
    n->startCoroutine(n->Outer(throws));
    EXPECT_EQ(n->said, (std::vector<std::string>{"outer", "in 2", "in 1", "in 0"}));
    EXPECT_EQ(n->held.use_count(), 4) << "the behaviour and three frames";
    frames(3);
    EXPECT_EQ(n->said.size(), 4u) << "waiting on its condition";
    n->stop = true;
    frames(1);
    const std::vector<std::string> after =
        throws ? std::vector<std::string>{"bottom", "out 1", "out 2", "outer after"}
               : std::vector<std::string>{"bottom", "out 0", "out 1", "out 2", "outer after"};
    EXPECT_EQ(std::vector<std::string>(n->said.begin() + 4, n->said.end()), after);
    EXPECT_EQ(log.count("routine '' threw: bottom gave way"), throws ? 1u : 0u);
    EXPECT_EQ(n->held.use_count(), 1);
    frames(3);
    EXPECT_EQ(n->said.back(), "outer done");
    EXPECT_EQ(world.scheduler().taskCount(), 0u);
    EXPECT_EQ(n->held.use_count(), 1);

    // Stopped while three deep.
    n->said.clear();
    n->stop = false;
    n->startCoroutine(n->Outer(throws));
    frames(2);
    EXPECT_EQ(n->held.use_count(), 4);
    n->stopAllCoroutines();
    EXPECT_EQ(n->held.use_count(), 1);
    EXPECT_EQ(world.scheduler().taskCount(), 0u);
    n->stop = true;
    frames(3);
    EXPECT_EQ(n->said, (std::vector<std::string>{"outer", "in 2", "in 1", "in 0"}));
  }
}

// Routines and delayed calls of several behaviours, started and stopped in a long mixed
// order (by id, by name, all at once): after every step each task the test knows of reads
// running exactly when a plain model says so, each behaviour answers for its own calls only,
// and the scheduler holds what the model holds.
TEST_F(TimeAndRoutines, TasksOfSeveralBehavioursStayTheirOwnThroughMixedStarts) {
  Probe* probes[3] = {probe, object->addComponent<Probe>(), world.createObject("q")->addComponent<Probe>()};
  struct Task {
    int owner;
    std::string name;
    bool invoke;
    TaskId id;  // 0 for delayed calls (invoke hands out no id)
    bool live;
  };
  std::vector<Task> model;
  auto stopWhere = [&](int owner, bool invoke, const std::string& name) {
    for (Task& t : model)
      if (t.owner == owner && t.invoke == invoke && (name.empty() || t.name == name)) t.live = false;
  };
  Random pick(5);
  for (int step = 0; step < 400; ++step) {
    const int owner = pick.range(0, 3);
    Probe& p = *probes[owner];
    switch (pick.range(0, 8)) {
      case 0:
      case 1: model.push_back({owner, "Count", false, p.startCoroutine("Count", 100000), true}); break;
      case 2: model.push_back({owner, "Wait", false, p.startCoroutine("Wait", 1e6f), true}); break;
      case 3: {
        const std::string name = pick.range(0, 2) ? "Ping" : "Say";
        p.invoke(name, 1e6);
        model.push_back({owner, name, true, 0, true});
        break;
      }
      case 4: {
        std::vector<Task*> live;
        for (Task& t : model)
          if (t.live && !t.invoke) live.push_back(&t);
        if (live.empty()) break;
        Task& t = *live[static_cast<std::size_t>(pick.range(0, static_cast<int>(live.size())))];
        probes[t.owner]->stopCoroutine(t.id);
        t.live = false;
        break;
      }
      case 5: {
        const std::string name = pick.range(0, 2) ? "Count" : "Wait";
        p.stopCoroutine(name);
        stopWhere(owner, false, name);
        break;
      }
      case 6: {
        const std::string name = pick.range(0, 2) ? "Ping" : "Say";
        p.cancelInvoke(name);
        stopWhere(owner, true, name);
        break;
      }
      case 7:
        if (pick.range(0, 4) == 0) {
          p.stopAllCoroutines();
          stopWhere(owner, false, "");
        } else {
          world.step(1.0 / 60.0);
        }
        break;
    }
    std::size_t live = 0;
    for (const Task& t : model) {
      live += t.live ? 1 : 0;
      if (!t.invoke) {
        ASSERT_EQ(world.scheduler().isRunning(t.id), t.live) << "step " << step << " " << t.name;
      }
    }
    ASSERT_EQ(world.scheduler().taskCount(), live) << "step " << step;
    for (int o = 0; o < 3; ++o)
      for (const char* name : {"Ping", "Say"}) {
        bool expected = false;
        for (const Task& t : model) expected |= t.live && t.invoke && t.owner == o && t.name == name;
        ASSERT_EQ(probes[o]->isInvoking(name), expected) << "step " << step << " owner " << o << " " << name;
      }
  }
}

// A routine that destroys its own object at once goes on to its next wait in the freed
// behaviour's memory, and the next behaviour of the type is made in that same memory. The
// routine's end, a frame later, must leave the newcomer's routines alone.
TEST_F(TimeAndRoutines, ARoutineThatDestroysItsOwnObjectLeavesTheNextTenantsRoutinesAlone) {
  GameObject* doomed = world.createObject("doomed");
  auto* first = doomed->addComponent<Quiet>();
  first->startCoroutine([](World& w, GameObject* self) -> Routine {
    w.destroyImmediate(self);
    co_await wait::nextFrame();
  }(world, doomed));
  auto* next = world.createObject("next")->addComponent<Quiet>();
  ASSERT_EQ(static_cast<void*>(next), static_cast<void*>(first)) << "the freed memory is handed out again";
  const TaskId a = next->startCoroutine([]() -> Routine {
    for (;;) co_await wait::nextFrame();
  }());
  const TaskId b = next->startCoroutine([]() -> Routine {
    for (;;) co_await wait::nextFrame();
  }());
  frames(2);  // the first routine ends here
  EXPECT_TRUE(world.scheduler().isRunning(a));
  EXPECT_TRUE(world.scheduler().isRunning(b));
  EXPECT_EQ(world.scheduler().taskCount(), 2u);
  next->stopAllCoroutines();
  EXPECT_FALSE(world.scheduler().isRunning(a));
  EXPECT_FALSE(world.scheduler().isRunning(b));
  EXPECT_EQ(world.scheduler().taskCount(), 0u);
}

TEST_F(TimeAndRoutines, SameSeedGivesTheSameNumbers) {
  World a, b;
  a.random().setSeed(42);
  b.random().setSeed(42);
  for (int i = 0; i < 100; ++i) {
    int x = a.random().range(0, 10);
    EXPECT_EQ(x, b.random().range(0, 10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
    float f = a.random().range(1.f, 2.f);
    EXPECT_EQ(f, b.random().range(1.f, 2.f));
    EXPECT_GE(f, 1.f);
    EXPECT_LE(f, 2.f);
  }
}

}  // namespace
}  // namespace sv::test
