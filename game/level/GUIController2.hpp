#pragma once
// The HUD of a driving level, beside GameController on the object tagged "MAIN": it only
// shows and hides its panels, sets the money text (with a one-second colour flash) and makes
// floating reward messages. The controller drives it; the car's roll-over detector swaps
// the enter/exit-car button for the reset-car button through it.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Color.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class GUIController2 : public Behaviour {
  SV_COMPONENT(GUIController2, Behaviour)

 public:
  // Designer fields.
  Ref<GameObject> pauseGUI;
  Ref<GameObject> pedalsGUI;
  Ref<GameObject> buttonsGUI;
  Ref<GameObject> enterExitBtn;
  Ref<GameObject> changeCamBtn;
  Ref<GameObject> resetCarBtn;  // shown by the roll-over detector
  Ref<GameObject> btnPause;
  Ref<GameObject> statisticPanel;  // while shown, the controller ignores pause requests
  Ref<GameObject> damagedGui;
  Ref<GameObject> gameOverGui;
  Ref<GameObject> messagesGUI;  // parent layer of the floating messages
  Ref<GameObject> money;        // carries the money text
  TemplateRef floatingMessages;

  // Pause menu up (pause) or play controls back; the pedals and camera button only with
  // showCarControls. The enter/exit and reset-car buttons are left as they are.
  void Pause(bool pause, bool showCarControls);
  void ShowCarControls(bool show);
  void ShowEnterExitCarBtn(bool show);
  void ShowMoney(const std::string& message);
  // Sets the text and shows it in `clr` for one second of scaled time.
  void ShowMoney(const std::string& message, Color clr);
  // One message that rises, fades and removes itself; an empty text is still a message.
  void ShowFloatingMessage(const std::string& msg);

  Text* moneyText() const;

  void awake() override;

  static void describe(Describe<GUIController2>& d);

 private:
  Routine ChangeColor(Color clr);

  Ref<Text> moneyTxt;
};

}  // namespace sv::game
