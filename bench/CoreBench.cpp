// The engine core's per-frame costs, each measured side by side with the plain code that
// does the same work, in one run: samples of the two alternate and the fastest of each is
// kept, so a noisy shared machine moves both figures together and the ratio stays honest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/Timing.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv::bench {

// The work of one frame for one walker: steer toward a target, turning smoothly, as a
// wandering animal does. Both the component and the plain loop run exactly this.
struct Walk {
  Vec3 position{0.f}, target{100.f, 0.f, 50.f};
  Quat rotation;
  float speed = 3.f;
  void step(float dt) {
    position = moveTowards(position, target, speed * dt);
    Vec3 d = target - position;
    if (sqrLength(d) > 1e-6f) rotation = Quat::lerp(rotation, Quat::lookRotation(d, vec3::up), 5.f * dt);
  }
};

class Mover : public Behaviour {
  SV_COMPONENT(Mover, Behaviour)
 public:
  Walk walk;
  int pings = 0;
  void update() override { walk.step(time().deltaTime); }
  void Ping() { ++pings; }
  virtual void ping() { ++pings; }
  static void describe(Describe<Mover>& d) { d.method<&Mover::Ping>("Ping"); }
};

// The same walker with its message registered through a member pointer (the form most of
// the game's components use), measured beside it.
class PointerMover : public Mover {
  SV_COMPONENT(PointerMover, Mover)
 public:
  static void describe(Describe<PointerMover>& d) { d.method("Ping", &Mover::Ping); }
};

// A second implementation of the virtual call: with only one in sight, the compiler may
// compare the target and inline its body, and the baseline would no longer be a call.
class LoudMover : public Mover {
  SV_COMPONENT(LoudMover, Mover)
 public:
  void ping() override { pings += 2; }
};

class Ticker : public Behaviour {
  SV_COMPONENT(Ticker, Behaviour)
 public:
  int ticks = 0;
  float left = 0.1f;
  void update() override {
    left -= time().deltaTime;
    if (left <= 0.f) {
      left += 0.1f;
      ++ticks;
    }
  }
};

class Waiter : public Behaviour {
  SV_COMPONENT(Waiter, Behaviour)
 public:
  int ticks = 0;
  void start() override { startCoroutine(Tick()); }
  Routine Tick() {
    for (;;) {
      co_await wait::seconds(0.1);
      ++ticks;
    }
  }
};

SV_REGISTER_COMPONENT(Mover)
SV_REGISTER_COMPONENT(LoudMover)
SV_REGISTER_COMPONENT(PointerMover)
SV_REGISTER_COMPONENT(Ticker)
SV_REGISTER_COMPONENT(Waiter)

namespace {

template <class T>
std::vector<T*> populate(World& w, int n) {
  std::vector<T*> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(w.createObject("o")->addComponent<T>());
  w.step(1.0 / 60.0);  // first frames
  return out;
}

// A world frame with nothing on its lists: the fixed cost that every frame pays anyway.
double emptyFrame() {
  static double cost = [] {
    World w;
    double best = 1e9;
    for (int i = 0; i < 200; ++i) best = std::min(best, seconds([&] { w.step(1.0 / 60.0); }));
    return best;
  }();
  return cost;
}

void BM_FrameUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  auto movers = populate<Mover>(world, n);
  std::vector<Walk> plain(static_cast<std::size_t>(n));
  float dt = 1.f / 60.f;
  double bestEngine = 1e9, bestPlain = 1e9;
  for (auto _ : state) {
    double e = seconds([&] { world.step(1.0 / 60.0); });
    double p = seconds([&] {
      for (Walk& q : plain) q.step(dt);
      benchmark::DoNotOptimize(plain.data());
      benchmark::ClobberMemory();
    });
    bestEngine = std::min(bestEngine, e);
    bestPlain = std::min(bestPlain, p);
    state.SetIterationTime(e);
  }
  state.counters["engine_us"] = bestEngine * 1e6;
  state.counters["plain_us"] = bestPlain * 1e6;
  state.counters["ratio"] = bestEngine / bestPlain;
  state.counters["ns_per_object"] = bestEngine * 1e9 / n;
  state.counters["updates_ns_per_object"] = (bestEngine - emptyFrame()) * 1e9 / n;
  benchmark::DoNotOptimize(movers.back()->walk.position);
}

// A message by name to each object, one send at a time and as one send to the whole list,
// against a virtual call to each and against the same body inlined (no call at all, what a
// compiler makes of a virtual call it can see through); and one send at a time again with the
// name's handlers looked up ahead (a Message). `T` decides how the message was
// registered: Mover fixes the method at compile time, PointerMover gives a member pointer.
template <class T>
void messageByName(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  auto movers = populate<T>(world, n);
  std::vector<GameObject*> objects;
  for (T* m : movers) objects.push_back(&m->gameObject());
  const Name ping("Ping");
  const Message pingMessage(ping);
  double bestEngine = 1e9, bestMany = 1e9, bestVirtual = 1e9, bestInline = 1e9, bestId = 1e9;
  for (auto _ : state) {
    double e = seconds([&] {
      for (GameObject* o : objects) world.sendMessage(*o, ping);
    });
    double many = seconds([&] { world.sendMessage(objects, ping); });
    double v = seconds([&] {
      for (T* m : movers) m->ping();
      benchmark::ClobberMemory();
    });
    double id = seconds([&] {
      for (GameObject* o : objects) world.sendMessage(*o, pingMessage);
    });
    double in = seconds([&] {
      for (T* m : movers) m->Ping();
      benchmark::ClobberMemory();
    });
    bestId = std::min(bestId, id);
    bestEngine = std::min(bestEngine, e);
    bestMany = std::min(bestMany, many);
    bestVirtual = std::min(bestVirtual, v);
    bestInline = std::min(bestInline, in);
    state.SetIterationTime(e);
  }
  state.counters["engine_us"] = bestEngine * 1e6;
  state.counters["many_us"] = bestMany * 1e6;
  state.counters["virtual_us"] = bestVirtual * 1e6;
  state.counters["inlined_us"] = bestInline * 1e6;
  state.counters["ratio"] = bestEngine / bestVirtual;
  state.counters["many_ratio"] = bestMany / bestVirtual;
  state.counters["id_ratio"] = bestId / bestVirtual;
  state.counters["inlined_ratio"] = bestEngine / bestInline;
  // Five calls a sample reach each walker (three sends, the virtual call, the inlined body):
  // a send that went astray fails the run rather than passing as a fast figure.
  long long pings = 0;
  for (T* m : movers) pings += m->pings;
  if (pings != 5LL * n * static_cast<long long>(state.iterations())) state.SkipWithError("a message went astray");
}

void BM_MessageByName(benchmark::State& state) { messageByName<Mover>(state); }
void BM_MessageByPointer(benchmark::State& state) { messageByName<PointerMover>(state); }

void BM_RoutineWait(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World routines, countdowns;
  auto waiters = populate<Waiter>(routines, n);
  auto tickers = populate<Ticker>(countdowns, n);
  double bestEngine = 1e9, bestPlain = 1e9;
  // A sample is twelve frames, so that it holds the frames where the waits end and the
  // ones where nothing is due, as a real run does.
  auto twelve = [](World& w) {
    for (int i = 0; i < 12; ++i) w.step(1.0 / 60.0);
  };
  for (auto _ : state) {
    double e = seconds([&] { twelve(routines); });
    double p = seconds([&] { twelve(countdowns); });
    bestEngine = std::min(bestEngine, e);
    bestPlain = std::min(bestPlain, p);
    state.SetIterationTime(e);
  }
  state.counters["routine_us"] = bestEngine * 1e6;
  state.counters["countdown_us"] = bestPlain * 1e6;
  state.counters["ratio"] = bestEngine / bestPlain;
  benchmark::DoNotOptimize(waiters.back()->ticks + tickers.back()->ticks);
}

}  // namespace

BENCHMARK(BM_FrameUpdate)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageByName)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MessageByPointer)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutineWait)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace sv::bench

BENCHMARK_MAIN();
