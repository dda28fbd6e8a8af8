#include "game/menus/KeyBindings.hpp"

#include "platform/input/Input.hpp"

namespace sv::game {

std::vector<ShownBinding> shownKeyBindings(const Input&) {
  // The input model binds these at its creation and the level controllers read these keys;
  // it cannot list them yet, so they are written out here.
  return {
      {"Move", "W A S D / arrows"},
      {"Jump", "Space"},
      {"Fire", "Left mouse / Left Ctrl"},
      {"Zoom", "Right mouse"},
      {"Drive", "E"},
      {"Walk", "Q"},
      {"Hand brake", "Space"},
      {"Back / pointer", "Escape"},
      {"Fullscreen", "F11"},
  };
}

std::string keyBindingsText(const Input& input) {
  std::string out;
  for (const ShownBinding& b : shownKeyBindings(input)) {
    if (!out.empty()) out += '\n';
    out += b.action + ": " + b.keys;
  }
  return out;
}

}  // namespace sv::game
