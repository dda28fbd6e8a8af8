#pragma once
// The garage: one car of a fixed list on display; the player pages through the list, buys
// locked cars with coins, selects the car to drive ("SelectedCarIndex"), paints the
// displayed car and collects free coins. Sits on "MAIN" with the garage GUI and the wallet.
//
// At a desk: Left/Right (or a pad's d-pad) page, Enter (or the pad's A) selects an
// available car, Escape (the pad's Start) goes back to the menu; the buttons take clicks.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/services/RewardedAds.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarLocked;
class ColorSetting;
class GarageGUIController;
class PlayerMoney;

class GarageController : public Behaviour {
  SV_COMPONENT(GarageController, Behaviour)

 public:
  // Designer fields.
  int freeCoinsReward = 1000;
  std::vector<Ref<GameObject>> cars;  // index = car number of every stored key
  std::string menuSceneName = "menu";
  // Asked before an advert is offered for free coins; any address that is always up.
  std::string reachabilityAddress = "https://example.com/";
  // State.
  int curCarIndex = 0;
  int selCarIndex = 0;
  Ref<GarageGUIController> guiController;
  Ref<PlayerMoney> money;

  void OnBtnNext();
  void OnBtnPrev();
  // The buying dialog when the balance covers the displayed car's price, else the no-money
  // dialog.
  void OnBtnBuy();
  // Completes the purchase of the displayed car. The balance is checked again here: a
  // purchase that cannot be paid changes nothing and opens the no-money dialog.
  void PlayerBuyCar();
  // Selects the displayed car (when it is available) and stores it.
  void OnBtnSelect();
  void OnBtnFreeCoins();
  void FreeCoinsReward();
  // Shows a rewarded advert; once earned, the colour last chosen on the displayed car opens.
  void OnBtnShowRewardedVideo();
  void OnBtnUnlockColor();
  void OnBtnExit();
  void SetColor(int num);
  void OpenedRewardColor();
  void OpenedTimeColor();
  // Tests whether the network is reachable, then offers an advert for free coins: the
  // no-connection dialog on an error, the no-advert dialog when there is none.
  Routine CheckInternetConnection();

  void awake() override;
  void start() override;
  void update() override;
  // Leaving the garage while its advert plays closes the advert: nobody is left to reward.
  void onDestroy() override;

  // False when the car list was refused at load (too many cars to number).
  bool accepted() const { return !refused_; }

  static void describe(Describe<GarageController>& d);

 private:
  void ShowCar(int index);
  void CheckCarLock();
  void CheckCarSelect();
  GameObject* car(int index) const;
  CarLocked* lockOf(int index) const;
  ColorSetting* colorsOf(int index) const;
  bool anyDialogOpen() const;

  void showAdvert(const char* placement, std::function<void(GarageController&, AdOutcome)> then);

  bool refused_ = false;
  bool advertShowing_ = false;
};

}  // namespace sv::game
