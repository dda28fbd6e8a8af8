#pragma once
// The user's folders by the XDG rules, each with the game's own "savanna" folder inside.
#include <filesystem>

namespace sv {

// $XDG_STATE_HOME/savanna, else $HOME/.local/state/savanna: logs and event records.
std::filesystem::path userStateFolder();
// $XDG_DATA_HOME/savanna, else $HOME/.local/share/savanna: what the player would miss.
// Both are empty when neither variable holds an absolute folder (relative values are
// ignored, as the XDG rules say).
std::filesystem::path userDataFolder();
// $XDG_CONFIG_HOME/savanna, else $HOME/.config/savanna: the player's options.
std::filesystem::path userConfigFolder();

}  // namespace sv
