#pragma once
// The help panel with the desktop controls of the weapon kit, drawn by the immediate-mode
// GUI; the F key cycles the bullet-action camera through its presets and back to random.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class ActionCamera;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class HowTo : public Behaviour {
  SV_COMPONENT(HowTo, Behaviour)

 public:
  const std::string& presetName() const { return presetName_; }
  // The panel's whole text as drawn.
  const std::string& helpText() const { return text_; }
  // False while something covers the panel (the scope): the F key keeps working.
  bool panelShown = true;

  void awake() override;
  void onGui() override;

  static void describe(Describe<HowTo>& d);

 private:
  void composeText();

  std::string presetName_ = "Random Presets";
  std::string text_;
  Ref<ActionCamera> camera_;  // found again only while there is none
};

}  // namespace sv::game
