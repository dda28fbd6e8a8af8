// The garage controller with its GUI: what the first visit shows, paging, the price check
// and the purchase, selection, leaving for the menu, the advert and free-coins offers, the
// daily-bonus colour a day later, and a car list too long to store.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/Services.hpp"
#include "tests/game/garage/GarageLevel.hpp"

namespace sv::game::test {
namespace {

// Drives the garage through its buttons, keys, dialogs, adverts and clock, and checks what the
// player sees, what the wallet holds and what is stored. Each test builds a level, whose options
// fill the settings before the garage loads them, then calls the controller and steps frames where
// something needs time. The visible controls are read into this struct and compared with one of
// three expected states. A return visit is a second level given the first one's stored values.
struct Gui {
  bool select, selected, price, buy, lock, colours;
};

Gui guiOf(GarageLevel& g) {
  GarageGUIController& u = *g.gui;
  auto on = [](const Ref<GameObject>& o) { return GarageLevel::shown(o.get()); };
  return {on(u.selectBtn), on(u.selectLbl), on(u.priceLbl), on(u.buyBtn), on(u.lockIcon), on(u.colorPanel)};
}

// Compares control by control, so that a failure names the one that is wrong, and goes on to
// report the others.
void expectGui(GarageLevel& g, Gui want) {
  Gui got = guiOf(g);
  EXPECT_EQ(got.select, want.select) << "select button";
  EXPECT_EQ(got.selected, want.selected) << "select label";
  EXPECT_EQ(got.price, want.price) << "price";
  EXPECT_EQ(got.buy, want.buy) << "buy button";
  EXPECT_EQ(got.lock, want.lock) << "lock marker";
  EXPECT_EQ(got.colours, want.colours) << "colour panel";
}

// The values follow the order of the fields: select button, selected label, price, buy button,
// lock, colours. An owned car shows its colours and either the label or the button. A locked one
// shows price, buy button and lock, and no colours.
constexpr Gui kSelected{false, true, false, false, false, true};
constexpr Gui kAvailable{true, false, false, false, false, true};
constexpr Gui kLocked{false, false, true, true, true, false};

// One flag for each car in list order, so a comparison also catches a second car left visible.
std::vector<bool> activeCars(GarageLevel& g) {
  std::vector<bool> out;
  for (GameObject* c : g.cars) out.push_back(c->activeSelf());
  return out;
}

TEST(GarageController, AFirstVisitShowsCarZeroSelectedAndOnlyIt) {
  GarageLevel g;
  EXPECT_EQ(g.garage->curCarIndex, 0);
  EXPECT_EQ(g.garage->selCarIndex, 0);
  EXPECT_EQ(activeCars(g), (std::vector<bool>{true, false, false}));
  expectGui(g, kSelected);
  EXPECT_EQ(g.money->text, "0");
  EXPECT_FALSE(g.store().hasKey(keys::selectedCarIndex)) << "showing stores no selection";
}

TEST(GarageController, PagingWrapsBothWaysAndShowsEachCarsLock) {
  GarageLevel g;
  // Going back from car 0 wraps to the last of the three cars, and the next step forward wraps to
  // car 0 again.
  g.garage->OnBtnPrev();
  EXPECT_EQ(g.garage->curCarIndex, 2);
  EXPECT_EQ(activeCars(g), (std::vector<bool>{false, false, true}));
  expectGui(g, kLocked);
  EXPECT_EQ(g.price->text, "price : 8000");
  g.garage->OnBtnNext();
  EXPECT_EQ(g.garage->curCarIndex, 0);
  expectGui(g, kSelected);
  g.garage->OnBtnNext();
  EXPECT_EQ(g.garage->curCarIndex, 1);
  EXPECT_EQ(g.price->text, "price : 3000");
}

// All three cars are unlocked, so only the range check can turn a selection down. 3 is the first
// index past the end and -1 lies before the start. The car fallen back to counts as selected.
TEST(GarageController, TheStoredSelectionIsShownAndOneBeyondTheListFallsBackToCarZero) {
  struct Case {
    int stored;
    int shown;
  };
  for (Case c : std::array<Case, 3>{{{2, 2}, {3, 0}, {-1, 0}}}) {
    SCOPED_TRACE(c.stored);
    GarageLevel::Options o;
    o.cars = {{false, 0}, {false, 0}, {false, 0}};
    o.stored = [&](Settings& s) { s.setInt(keys::selectedCarIndex, c.stored); };
    GarageLevel g(o);
    EXPECT_EQ(g.garage->curCarIndex, c.shown);
    EXPECT_TRUE(g.cars[static_cast<std::size_t>(c.shown)]->activeSelf());
    expectGui(g, kSelected);
  }
}

// The price is 3000, so this pins the comparison at its edge: an equal balance is enough. Pressing
// buy only opens one of the two dialogs; the payment waits for the confirmation.
TEST(GarageController, ABalanceEqualToThePriceOffersThePurchaseAndOneCoinLessDoesNot) {
  for (int coins : {3000, 2999}) {
    SCOPED_TRACE(coins);
    GarageLevel::Options o;
    o.stored = [&](Settings& s) { storeBalance(s, coins); };
    GarageLevel g(o);
    g.garage->OnBtnNext();
    g.garage->OnBtnBuy();
    EXPECT_EQ(g.gui->dialogBuying->activeSelf(), coins == 3000);
    EXPECT_EQ(g.gui->dialogNoMoney->activeSelf(), coins == 2999);
  }
}

TEST(GarageController, APurchasePaysOpensTheCarAndStartsItsDayButSelectsNothing) {
  GarageLevel::Options o;
  o.stored = [](Settings& s) { storeBalance(s, 5000); };
  GarageLevel g(o);
  g.garage->OnBtnNext();
  g.garage->OnBtnBuy();
  // The confirmation takes the money: 5000 - 3000 = 2000, stored below with the digest of the new
  // balance.
  g.garage->PlayerBuyCar();
  EXPECT_EQ(g.wallet->GetMoney(), 2000);
  EXPECT_EQ(g.store().getInt(keys::money), 2000);
  EXPECT_EQ(g.store().getString(keys::moneyVerify), Utilities::Md5Sum("2000"));
  EXPECT_EQ(g.store().getInt(keys::carOpen(1)), 1);
  EXPECT_FALSE(g.lock(1)->carLocked);
  expectGui(g, kAvailable);
  // Buying and selecting are separate steps, so the car that was selected before stays selected.
  EXPECT_FALSE(g.store().hasKey(keys::selectedCarIndex));
  EXPECT_TRUE(g.store().hasKey(keys::lastPlayTime(1, kTimeColour))) << "the daily bonus started";
  // A second confirmation charges nothing more.
  g.garage->PlayerBuyCar();
  EXPECT_EQ(g.wallet->GetMoney(), 2000);
  // Shown again later in the scene, it stays unlocked.
  g.garage->OnBtnNext();
  g.garage->OnBtnPrev();
  expectGui(g, kAvailable);
}

// The balance is checked twice, on pressing buy and again on confirming. The dialog opens with
// exactly 3000, then one coin goes, and the confirmation must refuse before it writes the car key
// or starts the daily bonus.
TEST(GarageController, APurchaseThatCannotBePaidChangesNothing) {
  GarageLevel::Options o;
  o.stored = [](Settings& s) { storeBalance(s, 3000); };
  GarageLevel g(o);
  g.garage->OnBtnNext();
  g.garage->OnBtnBuy();
  ASSERT_TRUE(g.gui->dialogBuying->activeSelf());
  g.wallet->AddMoney(-1, false);  // spent elsewhere while the dialog was open
  g.garage->PlayerBuyCar();
  EXPECT_EQ(g.wallet->GetMoney(), 2999);
  EXPECT_FALSE(g.store().hasKey(keys::carOpen(1)));
  EXPECT_TRUE(g.lock(1)->carLocked);
  EXPECT_FALSE(g.store().hasKey(keys::lastPlayTime(1, kTimeColour)));
  EXPECT_TRUE(g.gui->dialogNoMoney->activeSelf());
  expectGui(g, kLocked);
}

// The open key matters only for a car that starts out locked. Here it holds 0, the value of a
// closed car, and the car is still available.
TEST(GarageController, ACarTheDesignerLeftUnlockedIgnoresItsOpenKey) {
  GarageLevel::Options o;
  o.cars = {{false, 0}, {false, 500}};
  o.stored = [](Settings& s) { s.setInt(keys::carOpen(1), 0); };
  GarageLevel g(o);
  g.garage->OnBtnNext();
  expectGui(g, kAvailable);
  EXPECT_FALSE(g.lock(1)->carLocked);
}

TEST(GarageController, SelectingStoresTheCarAndALockedCarCannotBeSelected) {
  GarageLevel::Options o;
  o.cars = {{false, 0}, {true, 100}, {false, 0}};
  o.stored = [](Settings& s) { s.setInt(keys::carOpen(1), 0); };
  GarageLevel g(o);
  g.garage->OnBtnNext();
  // Car 1 is locked, so the selection stays on car 0 and no key is written. The same call on car 2
  // below stores its index.
  g.garage->OnBtnSelect();
  EXPECT_EQ(g.garage->selCarIndex, 0);
  EXPECT_FALSE(g.store().hasKey(keys::selectedCarIndex));
  g.garage->OnBtnNext();
  g.garage->OnBtnSelect();
  EXPECT_EQ(g.garage->selCarIndex, 2);
  EXPECT_EQ(g.store().getInt(keys::selectedCarIndex), 2);
  expectGui(g, kSelected);
}

TEST(GarageController, TheKeysPageAndSelectAndTheBackKeyLeavesForTheMenu) {
  GarageLevel::Options o;
  o.cars = {{false, 0}, {false, 0}};
  GarageLevel g(o);
  Input& input = g.world.service<Input>();
  // Press and release get a frame each, so that the controller sees both changes. Sent before the
  // same frame, they could cancel out.
  auto press = [&](Key k) {
    input.keyEvent(k, true);
    g.frame();
    input.keyEvent(k, false);
    g.frame();
  };
  // With two cars, left from car 0 wraps to car 1.
  press(Key::Left);
  EXPECT_EQ(g.garage->curCarIndex, 1);
  press(Key::Enter);
  EXPECT_EQ(g.store().getInt(keys::selectedCarIndex), 1);
  // With a dialog open the showroom keys wait.
  g.gui->ShowDialogFreeCoins();
  press(Key::Right);
  EXPECT_EQ(g.garage->curCarIndex, 1);
  EXPECT_EQ(g.world.scenes().current(), "");
  // The dialog is still open here. It holds back the paging keys but not the way out to the menu.
  input.keyEvent(Key::Escape, true);
  g.frame();
  EXPECT_NE(g.world.scenes().current(), "menu") << "on release, not on press";
  press(Key::Escape);
  EXPECT_EQ(g.world.scenes().current(), "menu");
}

TEST(GarageController, TheExitButtonShowsTheLoadingScreenAndLoadsTheMenu) {
  GarageLevel g;
  // Fetched before the frame that changes the scene, and checked before it too, while the garage
  // still stands.
  GameObject* loading = g.gui->loadingGui.get();
  g.garage->OnBtnExit();
  EXPECT_TRUE(loading->activeSelf());
  g.frame();
  EXPECT_EQ(g.world.scenes().current(), "menu");
}

// ---- adverts and free coins

TEST(GarageController, AnAdvertWatchedToItsEndOpensTheChosenColourAndNothingElseDoes) {
  struct Case {
    const char* what;
    bool available, closeEarly;
    bool opened, noVideo;
  };
  for (Case c : std::array<Case, 3>{{{"watched", true, false, true, false},
                                     {"closed early", true, true, false, false},
                                     {"none available", false, false, false, true}}}) {
    SCOPED_TRACE(c.what);
    GarageLevel g;
    RewardedAds& ads = g.world.service<Services>().ads();
    ads.setAvailable(c.available);
    g.garage->SetColor(kAdsColour);
    // Tapping the locked colour comes first because it sets which colour the reward will open.
    ASSERT_TRUE(g.gui->dialogShowVideo->activeSelf());
    g.garage->OnBtnShowRewardedVideo();
    g.frames(4);
    if (c.closeEarly) ads.close();
    g.frames(30);  // well past the countdown
    EXPECT_FALSE(ads.showing());
    // 0 marks the colour as opened, and -1 is the fallback that shows no state was stored.
    EXPECT_EQ(g.store().getInt(keys::colorState(0, kAdsColour), -1), c.opened ? 0 : -1);
    EXPECT_EQ(g.marker(0, kAdsColour)->activeSelf(), !c.opened);
    EXPECT_EQ(g.gui->dialogNoVideo->activeSelf(), c.noVideo);
    EXPECT_EQ(g.paintOf(0), kOpen) << "opening a colour does not apply it";
  }
}

TEST(GarageController, LeavingDuringAnAdvertEndsItWithoutAReward) {
  GarageLevel g;
  RewardedAds& ads = g.world.service<Services>().ads();
  g.garage->SetColor(kAdsColour);
  g.garage->OnBtnShowRewardedVideo();
  g.frame();
  // Without an advert under way the rest would prove nothing, so the test stops here if none is
  // playing.
  ASSERT_TRUE(ads.playing());
  g.garage->OnBtnExit();
  g.frames(2);
  EXPECT_EQ(g.world.scenes().current(), "menu");
  EXPECT_FALSE(ads.showing()) << "free for the menu's own offers";
  ASSERT_FALSE(ads.history().empty());
  // Leaving has to be recorded as closed and not as watched, because a finished advert is what
  // earns the reward.
  EXPECT_EQ(ads.history().back(), AdOutcome::Closed);
}

// The offline row has adverts available and still ends in the connection dialog, which shows that
// the network is asked before an advert is offered.
TEST(GarageController, FreeCoinsAskTheNetworkFirstThenOfferAnAdvert) {
  struct Case {
    const char* what;
    bool online;
    bool adverts;
    int coins;
    bool noConnection, noVideo;
  };
  for (Case c : std::array<Case, 3>{{{"offline", false, true, 0, true, false},
                                     {"online, no advert", true, false, 0, false, true},
                                     {"online, advert watched", true, true, 1000, false, false}}}) {
    SCOPED_TRACE(c.what);
    GarageLevel g;
    Services& services = g.world.service<Services>();
    // Only the online rows get a scripted answer, after 0.3 s. Without a script the check ends as
    // offline.
    if (c.online) services.web().script(g.garage->reachabilityAddress, WebScript::succeedAfter(0.3));
    services.ads().setAvailable(c.adverts);
    g.garage->OnBtnFreeCoins();
    EXPECT_TRUE(g.gui->dialogFreeCoins->activeSelf());
    // The button only opens the dialog, so the test starts the check itself, by its name.
    g.garage->startCoroutine("CheckInternetConnection");
    // Long enough for the 0.3 s answer and for an advert to play to its end.
    g.frames(40);
    EXPECT_EQ(g.wallet->GetMoney(), c.coins);
    EXPECT_EQ(g.gui->dialogNoConnection->activeSelf(), c.noConnection);
    EXPECT_EQ(g.gui->dialogNoVideo->activeSelf(), c.noVideo);
  }
}

// Uses the real network path, so the wait is in real time and not in frames. The request may take
// 300 ms, and the 10 s limit only keeps a hanging check from blocking the run.
TEST(GarageController, OfflineTheRealReachabilityCheckEndsWithinItsTimeoutInTheNoConnectionDialog) {
  using namespace std::chrono_literals;
  GarageLevel g;
  WebRequests& web = g.world.service<Services>().web();
  web.setMode(WebMode::Network);
  web.setTimeout(300ms);
  // Reserved for documentation and routed nowhere: refused at once or never answered.
  g.garage->reachabilityAddress = "http://192.0.2.1:81/";
  g.garage->startCoroutine("CheckInternetConnection");
  const auto giveUp = std::chrono::steady_clock::now() + 10s;
  while (!g.gui->dialogNoConnection->activeSelf() && std::chrono::steady_clock::now() < giveUp) {
    g.frame();
    // Stepping a frame moves only the world's time. The pause lets real time pass for the
    // request's timeout.
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(g.gui->dialogNoConnection->activeSelf());
  // The request itself must be finished as well, not merely given up by the garage while it still
  // runs.
  EXPECT_EQ(web.pending(), 0u);
  EXPECT_EQ(g.wallet->GetMoney(), 0);
}

// ---- the daily-bonus colour

TEST(GarageController, ADayAfterThePurchaseTheTimeColourOpensWhenTheCarIsShown) {
  GarageLevel::Options first;
  first.stored = [](Settings& s) { storeBalance(s, 3000); };
  GarageLevel buy(first);
  buy.garage->OnBtnNext();
  buy.garage->PlayerBuyCar();
  buy.frames(2);
  // Two frames have gone by since the purchase, so a little less than 24 hours remain, and cutting
  // off the fraction gives 23:59:59.
  EXPECT_EQ(buy.bonus(1)->formattedTime, "23:59:59");
  const std::string deadline = buy.store().getString(keys::lastPlayTime(1, kTimeColour));
  // The first 19 characters are date and time. The rest, with the zone's offset, depends on the
  // machine and is left out.
  EXPECT_EQ(deadline.substr(0, 19), "2026-12-24T10:00:00") << deadline;

  for (const char* when : {"2026-12-24 09:59:00", "2026-12-24 10:00:05"}) {
    SCOPED_TRACE(when);
    GarageLevel::Options later;
    later.clock = when;
    later.stored = [&](Settings& s) {
      s.setInt(keys::carOpen(1), 1);
      s.setString(keys::lastPlayTime(1, kTimeColour), deadline);
    };
    GarageLevel g(later);
    g.garage->OnBtnNext();
    g.garage->SetColor(kTimeColour);
    g.frame();
    // Comparing text works because both sides use the same fixed-width order from year to minute:
    // 09 sorts before 10, and the later time is longer than its own prefix.
    const bool due = std::string(when) > "2026-12-24 10:00";
    EXPECT_EQ(g.store().getInt(keys::colorState(1, kTimeColour), -1), due ? 0 : -1);
    EXPECT_EQ(g.bonus(1)->isWorked, !due);
    EXPECT_EQ(g.gui->dialogTimeRemain->activeSelf(), !due) << "the open colour's dialog is hidden";
    // The frame just stepped takes a fraction off the full minute, so 59 seconds show. Past the
    // deadline the remaining time is negative, and its sign stands at the seconds.
    EXPECT_EQ(g.bonus(1)->formattedTime, due ? "00:00:-05" : "00:00:59");
    EXPECT_EQ(g.store().getString(keys::lastPlayTime(1, kTimeColour)), deadline) << "the deadline never moves";
  }
}

// Car 0 is owned from the start and has no purchase to begin its day, so showing it does. For a
// car not yet bought, being shown must leave the timer idle and store nothing, or its day would
// run before the purchase.
TEST(DailyBonus, CarZerosDayStartsOnTheFirstVisitAndAnUnownedCarStoresNoDeadline) {
  GarageLevel g;
  g.frame();
  EXPECT_EQ(g.bonus(0)->formattedTime, "23:59:59");
  EXPECT_EQ(g.timer->text, "23:59:59");
  EXPECT_EQ(g.store().getString(keys::lastPlayTime(0, kTimeColour)).substr(0, 19), "2026-12-24T10:00:00");
  g.garage->OnBtnNext();  // car 1: locked, never bought
  g.frames(3);
  EXPECT_FALSE(g.bonus(1)->isWorked);
  EXPECT_FALSE(g.store().hasKey(keys::lastPlayTime(1, kTimeColour)));
}

// Both rows must end alike, with an idle timer, the opened state and no lock marker. In the first
// row the state was stored beforehand. In the second the timer writes it, so a deadline that
// cannot be read does not keep the colour locked for good.
TEST(DailyBonus, AnOpenColoursTimerStaysIdleAndAnUnreadableDeadlineOpensAtOnce) {
  struct Case {
    const char* what;
    std::function<void(Settings&)> stored;
  };
  const std::array<Case, 2> cases{{
      {"already open", [](Settings& s) { s.setInt(keys::colorState(0, kTimeColour), 0); }},
      {"unreadable deadline", [](Settings& s) { s.setString(keys::lastPlayTime(0, kTimeColour), "24.12.2026 10:00"); }},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GarageLevel::Options o;
    o.stored = c.stored;
    GarageLevel g(o);
    g.frames(2);
    EXPECT_FALSE(g.bonus(0)->isWorked);
    EXPECT_EQ(g.store().getInt(keys::colorState(0, kTimeColour), -1), 0);
    EXPECT_FALSE(g.marker(0, kTimeColour)->activeSelf());
  }
}

// ---- a list too long to store

TEST(GarageController, TwentyCarsAreRefusedAtLoadAndNothingIsStoredForThem) {
  GarageLevel::Options o;
  o.cars.assign(21, CarSpec{false, 0});
  // Enough money for a purchase, so a missing payment is due to the refusal and not to an empty
  // wallet.
  o.stored = [](Settings& s) { storeBalance(s, 5000); };
  GarageLevel g(o);
  EXPECT_FALSE(g.garage->accepted());
  EXPECT_EQ(g.log.count("GarageController: the garage lists 21 cars, but at most 20 can be stored (car numbers 0 to "
                        "19); the car list is refused and nothing is stored"),
            1u);
  // Every control of the garage and every car's own colours, for car 20 too.
  g.cars[20]->setActive(true);
  g.garage->OnBtnNext();
  g.garage->OnBtnSelect();
  g.garage->PlayerBuyCar();
  g.garage->SetColor(0);
  g.colours(20)->SetColor(kPaidColour);
  g.colours(20)->OpenedRewardColor();
  g.bonus(20)->PlayerBuyedCar();
  g.frames(3);
  EXPECT_TRUE(g.log.contains("ColorSetting on Car20: car number 20 is outside 0 to 19; its colours are not stored"));
  // The only keys allowed are the balance and its digest, which the test stored itself.
  for (const SettingKey& k : g.store().keys())
    EXPECT_TRUE(k.key == keys::money || k.key == keys::moneyVerify) << "stored " << k.key;
}

}  // namespace
}  // namespace sv::game::test
