#pragma once
// `savanna play`: the game in a window; with no display, the scene's own script played
// headless and told as the game happened.
#include <string>

namespace sv {

struct PlayOptions {
  std::string scene = "splash";
  std::string script;
  long long frames = -1;  // stop after this many frames (when >= 0)
  long long seed = -1;
  std::string screenshot;
  int width = 0, height = 0;  // 0: as last time
  bool fullscreen = false, windowed = false;
  std::string profileDir;
  std::string contentDir;
  std::string settingsFile;  // the executable's --settings
  std::string optionsFile;   // the player's options file; empty: the user's own (none when scripted)
};

// Returns the process exit code (app/ExitCodes.hpp).
int runPlay(const PlayOptions& options);

// Headless, without a window: what `play` does when there is no display.
int playHeadless(const PlayOptions& options);

}  // namespace sv
