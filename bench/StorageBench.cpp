// A wallet save on the stored-settings file, measured against the way the store saved before:
// the balance and its digest as two separate commits, each synced to disk (rollback journal,
// synchronous FULL), which is what the same SQLite library does with the same two statements.
// Both sides write to files in one folder on the same disk, alternating samples in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/Digest.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::bench {
namespace {

namespace fs = std::filesystem;

// Where the files go: a real disk (the folder the benchmark runs in), not a memory file system,
// since the sync to disk is what is measured.
fs::path benchFolder() {
  fs::path dir = fs::current_path() / "storage-bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The store as it was: one autocommit statement per key, rollback journal, every commit synced.
class TwoCommitStore {
 public:
  explicit TwoCommitStore(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"
                 "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1, &put_, nullptr);
  }
  ~TwoCommitStore() {
    sqlite3_finalize(put_);
    sqlite3_close(db_);
  }
  void save(int money) {
    const std::string digest = saltedDigest(std::to_string(money));
    put("money", [&] { sqlite3_bind_int(put_, 2, money); });
    put("2sQtVhi5L4", [&] { sqlite3_bind_text(put_, 2, digest.c_str(), -1, SQLITE_TRANSIENT); });
  }

 private:
  template <class Bind>
  void put(const char* key, Bind bind) {
    sqlite3_bind_text(put_, 1, key, -1, SQLITE_STATIC);
    bind();
    sqlite3_step(put_);
    sqlite3_reset(put_);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_WalletSave(benchmark::State& state) {
  const fs::path dir = benchFolder();
  World world;
  world.service<StoredSettings>().use(Settings(dir / "settings.db"));
  auto* wallet = world.createObject("MAIN")->addComponent<game::PlayerMoney>();
  world.step(1.0 / 60.0);
  TwoCommitStore before(dir / "before.db");
  int money = 0;
  std::vector<double> now, old;
  for (auto _ : state) {
    double n = seconds([&] { wallet->AddMoney(1, false); });
    double o = seconds([&] { before.save(++money); });
    now.push_back(n);
    old.push_back(o);
    state.SetIterationTime(n);
  }
  // Medians: a sync to disk varies with what else the disk is doing, and a frame pays the
  // typical cost, not the luckiest.
  const double n = median(now), o = median(old);
  state.counters["save_us"] = n * 1e6;
  state.counters["before_us"] = o * 1e6;
  state.counters["ratio"] = n / o;
  state.counters["frame_share"] = n * 60.0;  // of a 60 Hz frame
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_WalletSave)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace sv::bench

BENCHMARK_MAIN();
