/*
 * Keeps one car of the list visible and makes the screen, the wallet and the stored keys agree
 * about it. Paging, buying and selecting go through ShowCar, which switches the car objects, then
 * CheckCarLock, which picks the locked or the available screen, and for an available car
 * CheckCarSelect. curCarIndex is the car on display and selCarIndex the one chosen to drive; they
 * differ while the player browses. Adverts run through showAdvert, whose outcome comes back later
 * as a callback. A list refused in awake turns the car operations into no-ops, while leaving for
 * the menu and free coins still work.
 */
#include "game/garage/GarageController.hpp"

#include <string>

#include "game/economy/CarLocked.hpp"
#include "game/economy/DailyBonus.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/economy/Shop.hpp"
#include "game/garage/ColorSetting.hpp"
#include "game/garage/GarageGUIController.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GarageController)

void GarageController::describe(Describe<GarageController>& d) {
  d.field("freeCoinsReward", &GarageController::freeCoinsReward)
      .field("cars", &GarageController::cars)
      .field("menuSceneName", &GarageController::menuSceneName)
      .field("reachabilityAddress", &GarageController::reachabilityAddress)
      .state("curCarIndex", &GarageController::curCarIndex)
      .state("selCarIndex", &GarageController::selCarIndex)
      .state("guiController", &GarageController::guiController)
      .state("money", &GarageController::money)
      .method("OnBtnNext", &GarageController::OnBtnNext)
      .method("OnBtnPrev", &GarageController::OnBtnPrev)
      .method("OnBtnBuy", &GarageController::OnBtnBuy)
      .method("PlayerBuyCar", &GarageController::PlayerBuyCar)
      .method("OnBtnSelect", &GarageController::OnBtnSelect)
      .method("OnBtnFreeCoins", &GarageController::OnBtnFreeCoins)
      .method("FreeCoinsReward", &GarageController::FreeCoinsReward)
      .method("OnBtnShowRewardedVideo", &GarageController::OnBtnShowRewardedVideo)
      .method("OnBtnUnlockColor", &GarageController::OnBtnUnlockColor)
      .method("OnBtnExit", &GarageController::OnBtnExit)
      .method("SetColor", &GarageController::SetColor)
      .method("OpenedRewardColor", &GarageController::OpenedRewardColor)
      .method("OpenedTimeColor", &GarageController::OpenedTimeColor)
      .routine("CheckInternetConnection", &GarageController::CheckInternetConnection);
}

void GarageController::awake() {
  if (cars.size() >= static_cast<std::size_t>(keys::carLimit)) {
    // Car numbers name stored keys, and from car 20 on "CarColor" + N is car N - 20's
    // "CarColor2" key: such a list would mix two cars' saved colours.
    Log::error("GarageController: the garage lists " + std::to_string(cars.size()) + " cars, but at most " +
               std::to_string(keys::carLimit) + " can be stored (car numbers 0 to " +
               std::to_string(keys::carLimit - 1) + "); the car list is refused and nothing is stored");
    refused_ = true;
  }
}

// A number outside the list and a slot whose reference is empty both give null, so callers need
// one check. The size is cast to int so that a negative index is compared as such and not as a
// huge unsigned number.
GameObject* GarageController::car(int index) const {
  if (index < 0 || index >= static_cast<int>(cars.size())) return nullptr;
  return cars[static_cast<std::size_t>(index)].get();
}

// Null also means a car without a CarLocked component. CheckCarLock and OnBtnSelect treat such a
// car as available, and the two buying methods ignore it.
CarLocked* GarageController::lockOf(int index) const {
  GameObject* c = car(index);
  return c ? c->getComponent<CarLocked>() : nullptr;
}

ColorSetting* GarageController::colorsOf(int index) const {
  GameObject* c = car(index);
  return c ? c->getComponent<ColorSetting>() : nullptr;
}

void GarageController::start() {
  guiController = getComponent<GarageGUIController>();
  money = getComponent<PlayerMoney>();
  if (!guiController) Log::warning("GarageController: no GarageGUIController on " + gameObject().name());
  if (!money) Log::warning("GarageController: no PlayerMoney on " + gameObject().name());
  // The GUI and wallet are looked up before this exit because the exit button and the free coins
  // use them even without a usable car list.
  if (refused_ || cars.empty()) return;
  const Settings& store = storedSettings(world());
  // Without the key selCarIndex keeps the value it has, which must still pass the range check
  // below. With 4 cars, a stored 3 is accepted and a stored 4 falls back to 0.
  if (store.hasKey(keys::selectedCarIndex)) selCarIndex = store.getInt(keys::selectedCarIndex, 0);
  if (selCarIndex < 0 || selCarIndex >= static_cast<int>(cars.size())) {
    // A list that shrank or a tampered store: show car 0, and store nothing until the
    // player selects.
    Log::warning("GarageController: SelectedCarIndex " + std::to_string(selCarIndex) +
                 " is not a car of the garage, car 0 is shown");
    selCarIndex = 0;
  }
  // The garage opens on the selected car, so the first CheckCarSelect finds both indices equal and
  // shows the select label.
  curCarIndex = selCarIndex;
  ShowCar(curCarIndex);
}

bool GarageController::anyDialogOpen() const {
  const GarageGUIController* g = guiController.get();
  if (!g) return false;
  // activeInHierarchy is asked, not the object's own flag: a dialog switched on beneath a hidden
  // parent is not on screen and must not block the keys.
  for (const Ref<GameObject>* d : {&g->dialogBuying, &g->dialogNoMoney, &g->dialogFreeCoins, &g->dialogShowVideo,
                                   &g->dialogTimeRemain, &g->dialogNoConnection, &g->dialogNoVideo})
    if (GameObject* o = d->get(); o && o->activeInHierarchy()) return true;
  if (const Shop* shop = getComponent<Shop>())
    if (GameObject* panel = shop->shopGui.get(); panel && panel->activeInHierarchy()) return true;
  return false;
}

void GarageController::update() {
  const Input& input = world().service<Input>();
  // Tested before the refusal and dialog checks, so the player can leave with an empty or refused
  // list or with a dialog open. The return keeps the other keys from acting in a frame that
  // already asked for the menu.
  if (input.getKeyUp(Key::Escape)) {
    world().scenes().load(menuSceneName);
    return;
  }
  if (refused_ || cars.empty()) return;
  // The keys act on the showroom only: an open dialog or advert takes the player's attention.
  if (anyDialogOpen() || world().service<Services>().ads().playing()) return;
  // Paging comes before selecting: Right and Enter in the same frame select the car just reached.
  // Right and Left together end on the car they started from.
  if (input.getKeyDown(Key::Right)) OnBtnNext();
  if (input.getKeyDown(Key::Left)) OnBtnPrev();
  if (input.getKeyDown(Key::Enter) || input.getKeyDown(Key::Space)) OnBtnSelect();
}

// The index must equal curCarIndex, because CheckCarLock reads the field and not this argument;
// otherwise the screen would describe another car than the one shown.
void GarageController::ShowCar(int index) {
  if (refused_) return;
  // The car already on display is switched off too, so showing it again after a purchase or
  // selection enables it afresh, which is when its colours are repainted.
  for (const Ref<GameObject>& c : cars)
    if (GameObject* o = c.get()) o->setActive(false);
  if (GameObject* shown = car(index)) shown->setActive(true);
  CheckCarLock();
}

void GarageController::CheckCarLock() {
  bool locked = false;
  CarLocked* lock = lockOf(curCarIndex);
  // carLocked starts as the scene's setting, and the store is asked only while it is true. A
  // stored 1 opens the car; another value or a missing key leaves it locked. Once cleared, the
  // flag spares later visits the lookup.
  if (lock && lock->carLocked) {
    locked = storedSettings(world()).getInt(keys::carOpen(curCarIndex), 0) != 1;
    lock->carLocked = locked;
  }
  GarageGUIController* g = guiController.get();
  if (!g) return;
  if (locked) {
    // locked can be true only when lock was found, so reading its price needs no further check.
    g->CarLocked(true);
    g->SetPrice(lock->carPrice);
  } else {
    // CarLocked has to run first: it shows the select button and hides the label, and
    // CheckCarSelect then corrects both for the selected car. The other way round, the selected
    // car would show the button again.
    g->CarLocked(false);
    CheckCarSelect();
  }
}

void GarageController::CheckCarSelect() {
  if (GarageGUIController* g = guiController.get()) g->CarSelected(curCarIndex == selCarIndex);
}

void GarageController::OnBtnNext() {
  if (refused_ || cars.empty()) return;
  // Wraps at the end: with 3 cars the index goes 0, 1, 2, 0.
  curCarIndex = curCarIndex + 1 >= static_cast<int>(cars.size()) ? 0 : curCarIndex + 1;
  ShowCar(curCarIndex);
}

void GarageController::OnBtnPrev() {
  if (refused_ || cars.empty()) return;
  // Wraps at the start: with 3 cars, going back from 0 gives 2.
  curCarIndex = curCarIndex <= 0 ? static_cast<int>(cars.size()) - 1 : curCarIndex - 1;
  ShowCar(curCarIndex);
}

void GarageController::OnBtnBuy() {
  CarLocked* lock = lockOf(curCarIndex);
  PlayerMoney* wallet = money.get();
  GarageGUIController* g = guiController.get();
  if (refused_ || !lock || !wallet || !g) return;
  // No coins move here. A balance equal to the price is enough: 3000 coins open the buying dialog
  // for a car priced 3000.
  if (wallet->GetMoney() >= lock->carPrice)
    g->ShowDialogBuying();
  else
    g->ShowDialogNoMoney();
}

void GarageController::PlayerBuyCar() {
  CarLocked* lock = lockOf(curCarIndex);
  PlayerMoney* wallet = money.get();
  if (refused_ || !lock || !wallet) return;
  if (!lock->carLocked) {
    // A second confirmation of the same purchase would charge twice for one car.
    Log::warning("GarageController: car " + std::to_string(curCarIndex) + " is already available; nothing is bought");
    return;
  }
  // A negative price is turned away because the payment adds the negated price: -500 would credit
  // the player with 500 coins.
  if (lock->carPrice < 0 || wallet->GetMoney() < lock->carPrice) {
    // The balance may have changed since the dialog was offered (or the dialog was reached
    // without the price check): nothing is paid and nothing opens.
    if (GarageGUIController* g = guiController.get()) g->ShowDialogNoMoney();
    return;
  }
  const int bought = curCarIndex;
  Settings& store = storedSettings(world());
  // The payment, the open car and its timer's start: after a crash all of them or none.
  store.transaction([&] {
    wallet->AddMoney(-lock->carPrice, false);
    store.setInt(keys::carOpen(bought), 1);
    // Cleared before ShowCar, so CheckCarLock takes the car as available without reading the key
    // just written.
    lock->carLocked = false;
    ShowCar(bought);
    // The bonus is optional; a car without one is bought just the same, with no timer to start.
    if (GameObject* c = car(bought))
      if (DailyBonus* bonus = c->getComponent<DailyBonus>()) bonus->PlayerBuyedCar();
  });
}

void GarageController::OnBtnSelect() {
  // An empty slot is not selectable, so its number never reaches the store from here.
  if (refused_ || !car(curCarIndex)) return;
  if (CarLocked* lock = lockOf(curCarIndex); lock && lock->carLocked) return;  // not bought: not drivable
  selCarIndex = curCarIndex;
  storedSettings(world()).setInt(keys::selectedCarIndex, curCarIndex);
  // Showing the same car again replaces the select button with the label, now that both indices
  // match.
  ShowCar(curCarIndex);
}

void GarageController::OnBtnFreeCoins() {
  if (GarageGUIController* g = guiController.get()) g->ShowDialogFreeCoins();
}

void GarageController::FreeCoinsReward() {
  if (PlayerMoney* wallet = money.get()) wallet->AddMoney(freeCoinsReward, false);
}

void GarageController::OnBtnShowRewardedVideo() {
  if (refused_) return;
  // The reward arrives frames later: it opens the colour chosen now, on the car shown now.
  Ref<ColorSetting> colours = colorsOf(curCarIndex);
  if (!colours) return;
  showAdvert("garage colour", [colours](GarageController& garage, AdOutcome outcome) {
    // An outcome other than these two opens neither a colour nor a dialog.
    if (outcome == AdOutcome::Rewarded) {
      if (ColorSetting* c = colours.get()) c->OpenedRewardColor();
    } else if (outcome == AdOutcome::Unavailable) {
      if (GarageGUIController* g = garage.guiController.get()) g->ShowDialogNoVideo();
    }
  });
}

// The outcome may arrive after the garage is gone, so the callback holds a Ref and drops the
// outcome when it is empty. Whatever is passed as `then` can therefore rely on the controller it
// receives and should use that one instead of capturing `this`.
void GarageController::showAdvert(const char* placement, std::function<void(GarageController&, AdOutcome)> then) {
  Ref<GarageController> self = this;
  const bool shown = world().service<Services>().ads().show(placement, [self, then](AdOutcome outcome) {
    if (GarageController* garage = self.get()) {
      garage->advertShowing_ = false;
      then(*garage, outcome);
    }
  });
  if (shown) advertShowing_ = true;
}

void GarageController::onDestroy() {
  // The flag is set by showAdvert alone, so an advert begun elsewhere is not closed from here.
  if (advertShowing_) world().service<Services>().ads().close();
}

void GarageController::OnBtnUnlockColor() {}

void GarageController::OnBtnExit() {
  // The loading screen goes on before the scene change is requested; with no GUI the menu is
  // loaded all the same.
  if (GarageGUIController* g = guiController.get()) g->LoadingGUI();
  world().scenes().load(menuSceneName);
}

void GarageController::SetColor(int num) {
  if (refused_) return;
  if (ColorSetting* c = colorsOf(curCarIndex)) c->SetColor(num);
}

void GarageController::OpenedRewardColor() {
  if (refused_) return;
  if (ColorSetting* c = colorsOf(curCarIndex)) c->OpenedRewardColor();
}

void GarageController::OpenedTimeColor() {
  if (refused_) return;
  if (ColorSetting* c = colorsOf(curCarIndex)) c->OpenedTimeColor();
  // The timer dialog closes even when the displayed car has no ColorSetting.
  if (GarageGUIController* g = guiController.get())
    if (GameObject* d = g->dialogTimeRemain.get(); d && d->activeSelf()) d->setActive(false);
}

Routine GarageController::CheckInternetConnection() {
  Services& services = world().service<Services>();
  auto request = services.web().get(reachabilityAddress);
  co_await wait::request(request);
  // Fetched after the wait, since the GUI may have gone while the request was under way.
  GarageGUIController* g = guiController.get();
  if (request->failed()) {
    Log::info("GarageController: no connection (" + request->error() + ")");
    if (g)
      if (GameObject* d = g->dialogNoConnection.get()) d->setActive(true);
    co_return;
  }
  // Checked ahead so that no advert is requested when none is ready. The callback below still
  // handles Unavailable, because the advert can fail after this check.
  if (!services.ads().isReady()) {
    if (g) g->ShowDialogNoVideo();
    co_return;
  }
  showAdvert("garage free coins", [](GarageController& garage, AdOutcome outcome) {
    if (outcome == AdOutcome::Rewarded)
      garage.FreeCoinsReward();
    else if (outcome == AdOutcome::Unavailable)
      if (GarageGUIController* gui = garage.guiController.get()) gui->ShowDialogNoVideo();
  });
}

}  // namespace sv::game
