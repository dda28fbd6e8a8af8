// Placement writes and reads on herds of models shaped like the animals (a root, a model
// below it, pivots below the model, parts on the pivots), side by side in one run with the
// same arithmetic on flat arrays. What matters is how each cost grows: a move should cost
// the same whatever hangs below the moved object, and a read after moves should cost a
// short walk up, not a walk over what was moved.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Timing.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/World.hpp"

namespace sv::bench {
namespace {

constexpr int kHerd = 10000;

// kHerd models, each with `pivots` pivots of two parts; a leaf is a part, three levels
// below its root.
struct Herd {
  World world;
  std::vector<Transform*> roots, leaves;
  explicit Herd(int pivots) {
    // The roots first, side by side, so that the move's figure does not also grow with the
    // distance the subtrees put between them.
    Random rnd(3);
    for (int i = 0; i < kHerd; ++i) {
      GameObject* root = world.createObject("Animal");
      root->transform().setPosition(Vec3(rnd.range(0.f, 1000.f), 0.f, rnd.range(0.f, 1000.f)));
      roots.push_back(&root->transform());
    }
    for (Transform* root : roots) {
      GameObject* model = world.createObject("Model", root);
      Transform* leaf = &model->transform();
      for (int p = 0; p < pivots; ++p) {
        GameObject* pivot = world.createObject("Pivot", &model->transform());
        pivot->transform().setLocalPosition(Vec3(0.1f * static_cast<float>(p), 1.f, 0.f));
        for (int k = 0; k < 2; ++k) {
          GameObject* part = world.createObject("Part", &pivot->transform());
          part->transform().setLocalPosition(Vec3(0.f, -0.2f * static_cast<float>(k + 1), 0.f));
          leaf = &part->transform();
        }
      }
      leaves.push_back(leaf);
    }
    readAll();
  }
  float readAll() {
    float sum = 0.f;
    for (Transform* t : leaves) sum += t->position().y;
    return sum;
  }
};

// The plain peer of a move: a position and a rotation stored into flat arrays.
struct Flat {
  std::vector<Vec3> position;
  std::vector<Quat> rotation;
  explicit Flat(const Herd& h) {
    for (const Transform* t : h.roots) {
      position.push_back(t->position());
      rotation.push_back(t->rotation());
    }
  }
};

Vec3 nudge(Vec3 p, int frame) { return p + Vec3(frame % 2 ? 0.01f : -0.01f, 0.f, 0.f); }

// One move of every root (placement and heading together, as a walking animal turns and
// steps), by the number of pivots below each model.
void BM_TransformMove(benchmark::State& state) {
  Herd herd(static_cast<int>(state.range(0)));
  Flat flat(herd);
  const Quat turn = Quat::euler(Vec3(0.f, 1.f, 0.f));
  double engine = 1e9, plain = 1e9;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    herd.readAll();  // every placement clean, as after a frame that drew or stepped them all
    double e = seconds([&] {
      for (Transform* t : herd.roots) t->setPositionAndRotation(nudge(t->localPosition(), frame), turn * t->localRotation());
    });
    double p = seconds([&] {
      for (std::size_t i = 0; i < flat.position.size(); ++i) {
        flat.position[i] = nudge(flat.position[i], frame);
        flat.rotation[i] = turn * flat.rotation[i];
      }
      benchmark::DoNotOptimize(flat.position.data());
      benchmark::ClobberMemory();
    });
    engine = std::min(engine, e);
    plain = std::min(plain, p);
    state.SetIterationTime(e);
  }
  state.counters["ns_per_move"] = engine * 1e9 / kHerd;
  state.counters["plain_ns"] = plain * 1e9 / kHerd;
  state.counters["ratio"] = engine / plain;
}

// The world placement of one leaf per model, read right after every root moved (each read
// brings the leaf's chain up to date), and read again with nothing moved since.
void BM_TransformRead(benchmark::State& state) {
  Herd herd(static_cast<int>(state.range(0)));
  double moved = 1e9, still = 1e9, write = 1e9;
  int frame = 0;
  float sink = 0.f;
  for (auto _ : state) {
    ++frame;
    write = std::min(write, seconds([&] {
                       for (Transform* t : herd.roots) t->setPosition(nudge(t->localPosition(), frame));
                     }));
    double m = seconds([&] { sink += herd.readAll(); });
    double s = seconds([&] { sink += herd.readAll(); });
    moved = std::min(moved, m);
    still = std::min(still, s);
    state.SetIterationTime(m);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_read_moved"] = moved * 1e9 / kHerd;
  state.counters["ns_per_read_still"] = still * 1e9 / kHerd;
  // A move and the read that follows it, the whole cycle a frame pays per model.
  state.counters["ns_per_cycle"] = (write + moved) * 1e9 / kHerd;
}

}  // namespace

BENCHMARK(BM_TransformMove)->Arg(1)->Arg(7)->Arg(54)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformRead)->Arg(1)->Arg(7)->Arg(54)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace sv::bench
