#include "game/level/HowTo.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/weapons/ActionCamera.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(HowTo)

void HowTo::describe(Describe<HowTo>& d) {
  d.field("presetName", &HowTo::presetName_).state("panelShown", &HowTo::panelShown);
}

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
  // Laid out for a screen 720 pixels high and scaled with the screen's height, so the panel
  // keeps its share of the view from a small window to a 4K screen.
  const int height = Screen::of(world()).height();
  const float k = height > 0 ? std::clamp(static_cast<float>(height) / 720.f, 0.5f, 4.f) : 1.f;
  GuiStyle style;
  style.fontSize = static_cast<int>(std::lround(13.f * k));
  if (panelShown) Gui::of(world()).textArea(Rect{20.f * k, 20.f * k, 300.f * k, 170.f * k}, text_, &style);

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
