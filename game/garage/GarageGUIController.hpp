#pragma once
// The garage's screen layer: the buttons and labels that depend on the displayed car
// (locked with a price, or available and selected or not), the dialogs, the loading screen
// and a one-second flash of the money text. Sits on "MAIN" beside the garage controller,
// which drives it; the car colours reach it through that tag.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class GarageGUIController : public Behaviour {
  SV_COMPONENT(GarageGUIController, Behaviour)

 public:
  // Designer fields.
  Ref<GameObject> selectBtn;
  Ref<GameObject> selectLbl;
  Ref<GameObject> priceLbl;  // carries the price Text
  Ref<GameObject> buyBtn;
  Ref<GameObject> lockIcon;
  Ref<GameObject> dialogBuying;
  Ref<GameObject> dialogNoMoney;
  Ref<GameObject> dialogFreeCoins;
  Ref<GameObject> dialogShowVideo;
  Ref<GameObject> dialogTimeRemain;
  Ref<GameObject> dialogNoConnection;
  Ref<GameObject> dialogNoVideo;
  Ref<Text> moneyTxt;
  Ref<GameObject> loadingGui;
  Ref<GameObject> colorPanel;
  std::string prefacePrice = "price : ";

  // A locked car shows price, buy button and lock marker; an available one the select
  // button and the colour panel. The select label is hidden either way.
  void CarLocked(bool locked);
  // "price : 3000"
  void SetPrice(int price);
  // Exactly one of the select button and the select label shows.
  void CarSelected(bool selected);
  void ShowDialogBuying();
  void ShowDialogNoMoney();
  void ShowDialogFreeCoins();
  void ShowDialogNoVideo();
  void ShowMoney(const std::string& message);
  // Sets the text, then flashes it in `clr` for one second.
  void ShowMoney(const std::string& message, Color clr);
  // One second of scaled time in `clr`, then back to the colour it had when it began (a
  // second flash begun within the first keeps the first's colour afterwards).
  Routine ChangeColor(Color clr);
  void LoadingGUI();

  static void describe(Describe<GarageGUIController>& d);
};

}  // namespace sv::game
