/*
 * Switches HUD panels on and off, writes the money text and spawns floating messages, all on
 * request from other code. It keeps no record of what is shown: the panels' own active state is
 * the only state. The money text is looked up once in awake, so ShowMoney has no effect before
 * that.
 */
#include "game/level/GUIController2.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GUIController2)

namespace {
// An unassigned or destroyed panel is skipped, so a level may leave out the ones it does not use.
void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}
}  // namespace

void GUIController2::describe(Describe<GUIController2>& d) {
  // Pause takes two arguments and so is no message; the controller calls it directly.
  void (GUIController2::*showMoney)(const std::string&) = &GUIController2::ShowMoney;
  // ShowMoney is overloaded, so the typed pointer above selects the one-argument version for
  // registration.
  d.field("pauseGUI", &GUIController2::pauseGUI)
      .field("pedalsGUI", &GUIController2::pedalsGUI)
      .field("buttonsGUI", &GUIController2::buttonsGUI)
      .field("enterExitBtn", &GUIController2::enterExitBtn)
      .field("changeCamBtn", &GUIController2::changeCamBtn)
      .field("resetCarBtn", &GUIController2::resetCarBtn)
      .field("btnPause", &GUIController2::btnPause)
      .field("statisticPanel", &GUIController2::statisticPanel)
      .field("damagedGui", &GUIController2::damagedGui)
      .field("gameOverGui", &GUIController2::gameOverGui)
      .field("messagesGUI", &GUIController2::messagesGUI)
      .field("money", &GUIController2::money)
      .field("floatingMessages", &GUIController2::floatingMessages)
      .state("moneyTxt", &GUIController2::moneyTxt)
      .method("ShowCarControls", &GUIController2::ShowCarControls)
      .method("ShowEnterExitCarBtn", &GUIController2::ShowEnterExitCarBtn)
      .method("ShowMoney", showMoney)
      .method("ShowFloatingMessage", &GUIController2::ShowFloatingMessage)
      .routine("ChangeColor", &GUIController2::ChangeColor);
}

Text* GUIController2::moneyText() const { return moneyTxt.get(); }

void GUIController2::awake() {
  if (GameObject* m = money.get()) moneyTxt = m->getComponent<Text>();
}

// The pedals and camera button need both conditions: Pause(false, false), as for a player on foot,
// brings back the buttons, messages and pause button but keeps the car controls hidden.
void GUIController2::Pause(bool pause, bool showCarControls) {
  show(pauseGUI, pause);
  show(btnPause, !pause);
  show(buttonsGUI, !pause);
  show(pedalsGUI, showCarControls && !pause);
  show(changeCamBtn, showCarControls && !pause);
  show(messagesGUI, !pause);
}

void GUIController2::ShowCarControls(bool show_) {
  show(pedalsGUI, show_);
  show(changeCamBtn, show_);
}

void GUIController2::ShowEnterExitCarBtn(bool show_) { show(enterExitBtn, show_); }

void GUIController2::ShowMoney(const std::string& message) {
  if (Text* t = moneyTxt.get()) t->text = message;
}

// The text changes at once and the colour through a coroutine started by name, so that string must
// match the one registered in describe.
void GUIController2::ShowMoney(const std::string& message, Color clr) {
  ShowMoney(message);
  startCoroutine("ChangeColor", clr);
}

Routine GUIController2::ChangeColor(Color clr) {
  Text* t = moneyTxt.get();
  // Without a money text the routine ends here, before any wait.
  if (!t) co_return;
  const Color before = t->color;
  t->color = clr;
  co_await wait::seconds(1.f);
  // The text may have gone with its panel during the second.
  if (Text* still = moneyTxt.get()) still->color = before;
}

void GUIController2::ShowFloatingMessage(const std::string& msg) {
  GameObject* message = world().instantiate(floatingMessages, Vec3(0.f), Quat());
  if (!message) return;
  // FloatingMessages sets its local position to zero in its start, so the parent given here
  // decides where the message rises from. Without a layer it stays where it was created.
  if (GameObject* layer = messagesGUI.get()) message->transform().setParent(&layer->transform(), false);
  if (Text* text = message->getComponentInChildren<Text>(true)) text->text = msg;
}

}  // namespace sv::game
