/*
 * Builds the list afresh from the input's action table on each call; the text form joins that same
 * list with newlines.
 */
#include "game/menus/KeyBindings.hpp"

#include "platform/input/Input.hpp"

namespace sv::game {

std::vector<ShownBinding> shownKeyBindings(const Input& input) {
  std::vector<ShownBinding> out;
  for (const ActionInfo& a : input.actions().list()) {
    ShownBinding shown{a.label.empty() ? a.name : a.label, {}};
    for (const Binding& b : a.bindings) {
      // Two bindings read "A / B"; an action without bindings keeps its row with empty keys.
      if (!shown.keys.empty()) shown.keys += " / ";
      shown.keys += bindingText(b);
    }
    out.push_back(std::move(shown));
  }
  // The window's own key, outside the game's table.
  out.push_back({"Fullscreen", "F11"});
  return out;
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
