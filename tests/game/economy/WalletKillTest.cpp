// The game killed (SIGKILL) at random moments while it pays rewards and makes purchases: after
// every kill the store opens, passes SQLite's integrity check and holds the balance from just
// before or just after the last payment, with its digest, and a purchase's car key agrees
// with the balance that paid for it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "game/economy/PlayerMoney.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/Digest.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kKills = 200;
constexpr int kReward = 100, kPrice = 60;
constexpr const char* kCarKey = "Car3Open";  // holds the number of the purchase that wrote it

// What the child announces before each payment, in memory the parent shares: a payment's
// slot is filled before the count that publishes it, so a kill while announcing leaves the
// previous payment as the last one.
struct Payment {
  int before, after;        // balance
  int carBefore, carAfter;  // the car key
};
constexpr int kSlots = 1 << 16;
struct Progress {
  std::atomic<int> ready{0};
  std::atomic<int> payments{0};
  Payment slots[kSlots];
};

std::string digestOf(int value) { return md5Hex(std::to_string(value) + std::string(digestSalt())); }

[[noreturn]] void payForever(const fs::path& file, Progress& p) {
  World world;
  world.service<StoredSettings>().use(Settings(file));
  Settings& store = storedSettings(world);
  auto* wallet = world.createObject("MAIN")->addComponent<PlayerMoney>();
  world.step(1.0 / 60.0);
  int purchases = store.getInt(kCarKey, 0);
  p.ready = 1;
  for (int i = 0; i < kSlots; ++i) {
    const bool buy = i % 3 == 2;
    const int before = wallet->GetMoney();
    p.slots[i] = {before, before + (buy ? -kPrice : kReward), purchases, purchases + (buy ? 1 : 0)};
    p.payments.store(i + 1);
    if (buy) {
      store.transaction([&] {
        wallet->AddMoney(-kPrice, false);
        store.setInt(kCarKey, ++purchases);
      });
    } else {
      wallet->AddMoney(kReward, false);
    }
  }
  _exit(0);
}

std::string integrity(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(WalletKill, NothingIsLostWhenTheGameIsKilledDuringPayments) {
  const fs::path dir = fs::temp_directory_path() / ("savanna-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "settings.db";
  {
    Settings seed(file);
    ASSERT_TRUE(seed.persistent());
    seed.setInt("money", 1000);
    seed.setString("2sQtVhi5L4", digestOf(1000));
  }
  void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  std::mt19937 random(9);
  int expectedBalance = 1000, expectedCar = 0, killedMidPayment = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    auto* p = new (shared) Progress;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) payForever(file, *p);
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!p->ready && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(100us);
    ASSERT_TRUE(p->ready) << "the child did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    ASSERT_EQ(integrity(file), "ok");
    Settings store(file);
    ASSERT_TRUE(store.persistent());
    const int balance = store.getInt("money", -1);
    const int car = store.getInt(kCarKey, 0);
    ASSERT_EQ(store.getString("2sQtVhi5L4"), digestOf(balance)) << "balance " << balance;
    if (const int n = p->payments; n == 0) {
      EXPECT_EQ(balance, expectedBalance);
      EXPECT_EQ(car, expectedCar);
    } else {
      const Payment& last = p->slots[n - 1];
      ASSERT_TRUE(balance == last.before || balance == last.after)
          << "balance " << balance << " is neither the one before (" << last.before << ") nor after (" << last.after
          << ") the last payment";
      killedMidPayment += balance == last.before;
      EXPECT_EQ(car, balance == last.before ? last.carBefore : last.carAfter);
    }
    expectedBalance = balance;
    expectedCar = car;
    p->~Progress();
  }
  munmap(shared, sizeof(Progress));
  fs::remove_all(dir);
  // Not a condition of the test (timing decides it), but a run where no kill landed inside
  // a payment would prove little.
  RecordProperty("killedMidPayment", killedMidPayment);
}

}  // namespace
}  // namespace sv::game
