// The wallet: loading with the digest check, saving on every change, saturation, sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "game/economy/PlayerMoney.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Content.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/Digest.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {
namespace {

// Computed here from MD5 and the salt, not through the wallet's own digest helper.
std::string digestOf(int value) { return md5Hex(std::to_string(value) + std::string(digestSalt())); }

// Each test gets one world and its settings, and may start several wallets in it one after
// another. A wallet takes its balance from the settings, so what a test stores beforehand decides
// what the next wallet loads.
class Wallet : public ::testing::Test {
 protected:
  // The sound flag is set before the step, so that the first frame already sees it when it loads
  // the wallet.
  PlayerMoney* startWallet(bool withSound = false) {
    GameObject* o = world.createObject("MAIN");
    auto* w = o->addComponent<PlayerMoney>();
    w->withSound = withSound;
    world.step(1.0 / 60.0);  // first frame: loads
    return w;
  }
  // Writes the pair a wallet accepts on loading: the number and the digest of exactly that number.
  void storeBalance(int value) {
    store.setInt("money", value);
    store.setString("2sQtVhi5L4", digestOf(value));
  }
  // The type is checked apart from the value, and the fallback of 12345 is a balance that none of
  // the tests expect, so a missing key cannot pass as a match.
  void expectStored(int value) {
    EXPECT_EQ(store.typeOf("money"), SettingType::Int);
    EXPECT_EQ(store.getInt("money", 12345), value);
    EXPECT_EQ(store.getString("2sQtVhi5L4"), digestOf(value));
  }

  // Must stay declared above the settings reference, which is initialised from it.
  World world;
  // Stays usable after a derived fixture swaps in file-backed settings: StoredWallet checks its
  // persistence through this same reference.
  Settings& store = storedSettings(world);
};

// A loaded 0 has two meanings, which the last column tells apart: a balance that failed the check
// is overwritten with 0 and logged, while an absent one counts as 0 and leaves the settings
// untouched.
TEST_F(Wallet, LoadKeepsAVerifiedBalanceAndResetsAnyOtherStoredOneToZero) {
  enum class Digest { None, Right, OtherValue, UpperCase };
  struct Case {
    const char* what;
    std::optional<int> money;  // nullopt: no "money" key
    bool moneyAsText;
    Digest digest;
    int loaded;
    bool rewritten;  // "money" = 0 with the digest of "0"
  };
  const Case cases[] = {
      {"first run", std::nullopt, false, Digest::None, 0, false},
      {"verified", 500, false, Digest::Right, 500, false},
      {"verified negative", -75, false, Digest::Right, -75, false},
      {"spent to zero", 0, false, Digest::Right, 0, false},
      {"digest missing", 500, false, Digest::None, 0, true},
      {"edited outside the game", 900, false, Digest::OtherValue, 0, true},
      {"digest in capitals", 500, false, Digest::UpperCase, 0, true},
      {"balance stored as text", 500, true, Digest::Right, 0, true},
      {"digest without a balance", std::nullopt, false, Digest::OtherValue, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.deleteAll();
    // An absent balance counts as 0 here, so the row with a digest alone stores the digest of
    // -100, and the edited row holds 900 beside the digest of 800.
    const int value = c.money.value_or(0);
    if (c.money) {
      if (c.moneyAsText)
        store.setString("money", std::to_string(value));
      else
        store.setInt("money", value);
    }
    std::string digest = digestOf(value);
    if (c.digest == Digest::OtherValue) digest = digestOf(value - 100);
    // The digest is compared with its case, so the right digits in capitals are refused.
    if (c.digest == Digest::UpperCase)
      for (char& ch : digest) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (c.digest != Digest::None) store.setString("2sQtVhi5L4", digest);
    const auto before = store.keys().size();

    // Has to exist before the wallet starts, because the warning is logged while loading.
    LogCapture log;
    PlayerMoney* w = startWallet();
    EXPECT_EQ(w->GetMoney(), c.loaded);
    std::size_t warnings = 0;
    for (const LogLine& line : log.lines()) warnings += line.level == LogLevel::Warning && line.tag == "wallet";
    EXPECT_EQ(warnings, c.rewritten ? 1u : 0u) << "a reset says so, once";
    if (c.rewritten) {
      expectStored(0);
    } else if (!c.money) {
      // A digest left without its balance stays where it is, neither removed nor completed.
      EXPECT_EQ(store.keys().size(), before) << "nothing is written before the first change";
      EXPECT_FALSE(store.hasKey("money"));
    } else {
      expectStored(value);
    }
    // Removes this row's wallet, so that the next row's frame runs only its own.
    world.destroyImmediate(&w->gameObject());
  }
}

// Both keys are checked after every change, since a balance stored without its new digest would be
// reset to 0 at the next load.
TEST_F(Wallet, EveryChangeIsStoredWithItsDigestAndLoadsBackUnchanged) {
  storeBalance(100);
  PlayerMoney* w = startWallet();
  w->AddMoney(250, false);
  EXPECT_EQ(w->GetMoney(), 350);
  expectStored(350);
  w->AddMoney(-400, false);  // the wallet does not refuse to go below 0
  EXPECT_EQ(w->GetMoney(), -50);
  expectStored(-50);

  PlayerMoney* next = startWallet();  // a later scene's wallet
  EXPECT_EQ(next->GetMoney(), -50);
  expectStored(-50);
}

// The wallet must load on the first request, not just in its first frame. Otherwise the reward
// would be added to 0 and 40 stored over the 500. The frame that follows must neither load over
// the 540 nor add the reward again.
TEST_F(Wallet, ARewardBeforeTheFirstFrameAddsToTheStoredBalance) {
  storeBalance(500);
  GameObject* o = world.createObject("MAIN");
  auto* w = o->addComponent<PlayerMoney>();
  w->AddMoney(40, false);  // a kill reported in the scene's first frame, before the wallet's
  expectStored(540);
  world.step(1.0 / 60.0);
  EXPECT_EQ(w->GetMoney(), 540);
  expectStored(540);

  auto* next = world.createObject("Garage")->addComponent<PlayerMoney>();
  EXPECT_EQ(next->GetMoney(), 540) << "asked before its first frame";
}

// A stored file, so that commits are real.
class StoredWallet : public Wallet {
 protected:
  // The process number and the test's name keep parallel runs apart, and a file left by an earlier
  // run is removed before the settings open it.
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("savanna-wallet-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(file_);
    world.service<StoredSettings>().use(Settings(file_));
    ASSERT_TRUE(store.persistent());
  }
  void TearDown() override {
    // Settings without a file take over before the deletion, which also covers the write-ahead log
    // and shared-memory files SQLite keeps beside a database.
    world.service<StoredSettings>().use(Settings());
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_.string() + suffix);
  }
  std::filesystem::path file_;
};

TEST_F(StoredWallet, APaymentAndAPurchaseEachReachTheFileInOneCommit) {
  storeBalance(1000);
  PlayerMoney* w = startWallet();
  // Taken after seeding and loading, so that only the payments are counted.
  const auto before = store.commits();
  w->AddMoney(250, false);
  EXPECT_EQ(store.commits(), before + 1) << "a balance and its digest commit together";

  // The wallet's own two writes join the surrounding transaction, so price, digest and car key
  // make one commit. A crash can then never leave a car paid for but not opened.
  store.transaction([&] {  // a purchase: the price and the bought car agree
    w->AddMoney(-800, false);
    store.setInt("Car3Open", 1);
  });
  EXPECT_EQ(store.commits(), before + 2);
  // A second connection to the same file sees only what was committed: 1000 + 250 - 800 = 450.
  Settings reopened(file_);
  EXPECT_EQ(reopened.getInt("money"), 450);
  EXPECT_EQ(reopened.getString("2sQtVhi5L4"), digestOf(450));
  EXPECT_EQ(reopened.getInt("Car3Open"), 1);
}

TEST_F(Wallet, BalanceTextShowsTheLoadedAndEveryNewBalance) {
  world.beginBuild();
  GameObject* label = world.createObject("MoneyText");
  auto* text = label->addComponent<Text>();
  // A starting text no balance can produce, so the "0" below must come from the wallet.
  text->text = "money";
  auto* w = world.createObject("MAIN")->addComponent<PlayerMoney>();
  w->moneyTxt = text;
  world.endBuild();
  world.step(1.0 / 60.0);
  EXPECT_EQ(text->text, "0") << "first run";
  EXPECT_FALSE(store.hasKey("money"));
  w->AddMoney(1500, false);
  EXPECT_EQ(text->text, "1500");
  w->AddMoney(-2000, false);
  EXPECT_EQ(text->text, "-500");
}

// Sums past either limit stop there: INT_MAX - 5 plus 10 gives INT_MAX instead of wrapping to a
// negative number. The rows mixing both limits fit and give exactly -1, and INT_MAX - 1 plus 1
// reaches the limit without passing it.
TEST_F(Wallet, BalanceSaturatesAtTheLimitsOfA32BitInt) {
  struct Case {
    int start, add, expected;
  };
  const Case cases[] = {
      {INT_MAX - 5, 10, INT_MAX},   {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 5, -10, INT_MIN},
      {INT_MIN, INT_MIN, INT_MIN},  {INT_MAX, INT_MIN, -1},      {INT_MIN, INT_MAX, -1},
      {INT_MAX - 1, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
    storeBalance(c.start);
    PlayerMoney* w = startWallet();
    // The limits themselves must survive storing and loading, or the sum below would start from
    // another number.
    ASSERT_EQ(w->GetMoney(), c.start);
    w->AddMoney(c.add, false);
    EXPECT_EQ(w->GetMoney(), c.expected);
    expectStored(c.expected);
    world.destroyImmediate(&w->gameObject());
  }
}

// The sound needs both flags: the wallet's own, which decides whether there is an audio source at
// all, and the one passed with the credit.
TEST_F(Wallet, ClickSoundPlaysOnlyForASoundedCreditOfASoundedWallet) {
  world.content().add(std::make_shared<const AudioClip>(AudioClip::sine("coin_bay", 880.f, 0.1f)));
  struct Case {
    bool withSound, sound, plays;
  };
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    SCOPED_TRACE(std::to_string(c.withSound) + std::to_string(c.sound));
    PlayerMoney* w = startWallet(c.withSound);
    AudioSource* source = w->gameObject().getComponent<AudioSource>();
    ASSERT_EQ(source != nullptr, c.withSound);
    if (source) {
      EXPECT_FALSE(source->isPlaying()) << "the click does not play by itself";
    }
    w->AddMoney(10, c.sound);
    // Without a source this is false, which is what the row with a silent wallet expects.
    EXPECT_EQ(source && source->isPlaying(), c.plays);
    world.destroyImmediate(&w->gameObject());
  }
}

}  // namespace
}  // namespace sv::game
