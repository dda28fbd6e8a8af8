/*
 * Turns the garage's decisions into widgets switched on or off and texts rewritten; it keeps no
 * record of the car or the balance. For an available car CarLocked sets the base layout and
 * CarSelected then refines it, while a locked car needs CarLocked and SetPrice. Dialogs are opened
 * here but not closed. The money text can also be flashed, which runs as a coroutine beside the
 * other calls.
 */
#include "game/garage/GarageGUIController.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GarageGUIController)

namespace {
// A widget that is unassigned or gone is skipped, so a scene may leave some out.
void show(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void GarageGUIController::describe(Describe<GarageGUIController>& d) {
  // ShowMoney has two overloads, so its address is ambiguous without the cast; the one registered
  // sets the text without a flash.
  d.field("selectBtn", &GarageGUIController::selectBtn)
      .field("selectLbl", &GarageGUIController::selectLbl)
      .field("priceLbl", &GarageGUIController::priceLbl)
      .field("buyBtn", &GarageGUIController::buyBtn)
      .field("lockIcon", &GarageGUIController::lockIcon)
      .field("dialogBuying", &GarageGUIController::dialogBuying)
      .field("dialogNoMoney", &GarageGUIController::dialogNoMoney)
      .field("dialogFreeCoins", &GarageGUIController::dialogFreeCoins)
      .field("dialogShowVideo", &GarageGUIController::dialogShowVideo)
      .field("dialogTimeRemain", &GarageGUIController::dialogTimeRemain)
      .field("dialogNoConnection", &GarageGUIController::dialogNoConnection)
      .field("dialogNoVideo", &GarageGUIController::dialogNoVideo)
      .field("moneyTxt", &GarageGUIController::moneyTxt)
      .field("loadingGui", &GarageGUIController::loadingGui)
      .field("colorPanel", &GarageGUIController::colorPanel)
      .field("prefacePrice", &GarageGUIController::prefacePrice)
      .method("CarLocked", &GarageGUIController::CarLocked)
      .method("SetPrice", &GarageGUIController::SetPrice)
      .method("CarSelected", &GarageGUIController::CarSelected)
      .method("ShowDialogBuying", &GarageGUIController::ShowDialogBuying)
      .method("ShowDialogNoMoney", &GarageGUIController::ShowDialogNoMoney)
      .method("ShowDialogFreeCoins", &GarageGUIController::ShowDialogFreeCoins)
      .method("ShowDialogNoVideo", &GarageGUIController::ShowDialogNoVideo)
      .method("ShowMoney",
              static_cast<void (GarageGUIController::*)(const std::string&)>(&GarageGUIController::ShowMoney))
      .routine("ChangeColor", &GarageGUIController::ChangeColor)
      .method("LoadingGUI", &GarageGUIController::LoadingGUI);
}

void GarageGUIController::CarLocked(bool locked) {
  show(selectBtn, !locked);
  show(selectLbl, false);
  // The label reappears with the last price written to it, so a locked car also needs SetPrice.
  show(priceLbl, locked);
  show(buyBtn, locked);
  show(lockIcon, locked);
  show(colorPanel, !locked);
}

void GarageGUIController::SetPrice(int price) {
  if (GameObject* lbl = priceLbl.get())
    if (Text* t = lbl->getComponent<Text>()) t->text = prefacePrice + std::to_string(price);
}

// Meant for available cars: either value lights one of the two widgets, and false would offer the
// select button on a locked car.
void GarageGUIController::CarSelected(bool selected) {
  show(selectBtn, !selected);
  show(selectLbl, selected);
}

// Opening a dialog leaves the others as they are, so two can be up together.
void GarageGUIController::ShowDialogBuying() { show(dialogBuying, true); }
void GarageGUIController::ShowDialogNoMoney() { show(dialogNoMoney, true); }
void GarageGUIController::ShowDialogFreeCoins() { show(dialogFreeCoins, true); }
void GarageGUIController::ShowDialogNoVideo() { show(dialogNoVideo, true); }

void GarageGUIController::ShowMoney(const std::string& message) {
  if (Text* t = moneyTxt.get()) t->text = message;
}

void GarageGUIController::ShowMoney(const std::string& message, Color clr) {
  ShowMoney(message);
  // The new text stays after the flash; just the colour is put back.
  startCoroutine(ChangeColor(clr));
}

Routine GarageGUIController::ChangeColor(Color clr) {
  Text* t = moneyTxt.get();
  if (!t) co_return;
  // Kept in the coroutine's own frame, so each flash restores the colour it found itself.
  const Color before = t->color;
  t->color = clr;
  co_await wait::seconds(1.0);
  // The text is looked up again because it may have been destroyed during the wait, which would
  // leave the earlier pointer dangling.
  if (Text* still = moneyTxt.get()) still->color = before;
}

void GarageGUIController::LoadingGUI() { show(loadingGui, true); }

}  // namespace sv::game
