#pragma once
// The key bindings the options panel shows, as action and keys. This is the one place that
// knows them: when the input table can list its own bindings, this reads it instead.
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
