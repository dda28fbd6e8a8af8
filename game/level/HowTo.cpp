#include "game/level/HowTo.hpp"

#include <string_view>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/weapons/ActionCamera.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(HowTo)

void HowTo::describe(Describe<HowTo>& d) { d.field("presetName", &HowTo::presetName_); }

namespace {

// The blanks at either end of the lines are part of the panel's look.
constexpr std::string_view kControls =
    "\n"
    "  How to play\n"
    "\n"
    "   - Shoot :Left Mouse\n"
    "   - Zoom :Right Mouse\n"
    "   - Zoom Scale:Scroll Mouse\n"
    "   - Keep Breath :Hold Left Shift\n"
    "   - Switch Guns :Q \n"
    "   - Change Bullet Action :F \n"
    "     ";

}  // namespace

void HowTo::awake() { composeText(); }

// The text changes only with the preset, so the panel costs no string building per frame.
void HowTo::composeText() {
  text_.assign(kControls);
  text_ += presetName_;
}

void HowTo::onGui() {
  Gui::of(world()).textArea(Rect{20.f, 20.f, 300.f, 170.f}, text_);

  ActionCamera* camera = camera_.get();
  if (!camera) {
    camera = world().findObjectOfType<ActionCamera>();
    camera_ = camera;
  }
  if (!camera || !world().service<Input>().getButtonDown(action::BulletAction)) return;
  // An index at or past the last preset wraps to random; testing before adding keeps a
  // designer's huge index from overflowing.
  if (camera->presetIndex >= camera->presetCount() - 1) {
    camera->presetIndex = -1;
    presetName_ = "Random Presets";
  } else {
    ++camera->presetIndex;
    presetName_ = "Preset " + std::to_string(camera->presetIndex);
  }
  composeText();
}

}  // namespace sv::game
