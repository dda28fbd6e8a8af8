#pragma once
// Keeps its object's screen text hidden for `hideTime` seconds of scaled time after the
// scene starts, then shows it.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class GUIText;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class ButtonHide : public Behaviour {
  SV_COMPONENT(ButtonHide, Behaviour)

 public:
  // Designer field: seconds of scaled time.
  float hideTime = 1.f;

  void awake() override;
  void start() override;
  // Shows the screen text again (scheduled by name from the first frame).
  void UnhideButton();

  static void describe(Describe<ButtonHide>& d);

 private:
  Ref<GUIText> text_;
};

}  // namespace sv::game
