#pragma once
// The key bindings the options panel shows, as action and keys: the input's action table
// (labels and binding texts) and the window's own fullscreen key.
#include <string>
#include <vector>

namespace sv {
class Input;
}

namespace sv::game {

struct ShownBinding {
  std::string action;
  std::string keys;
};

std::vector<ShownBinding> shownKeyBindings(const Input& input);
// One "action: keys" line per binding.
std::string keyBindingsText(const Input& input);

}  // namespace sv::game
