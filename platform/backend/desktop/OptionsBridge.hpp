#pragma once
// The player's options (platform/services PlayerOptions) on the desktop: which file they
// live in, the window they ask for, and the pointer's look travel. The audio mix reads the
// volumes itself.
#include <cstdint>
#include <string>

#include "platform/math/Vector.hpp"
#include "platform/services/PlayerOptions.hpp"

namespace sv {
class Settings;
}

namespace sv::desktop {

class Window;

// Pointer travel as the options want it: times the sensitivity, the vertical part turned
// round when the look is inverted.
Vec2 lookTravel(Vec2 aim, const OptionValues& options);

class OptionsBridge {
 public:
  explicit OptionsBridge(PlayerOptions& options) : options_(options) {}

  // Opens the options file: `file` when one is named, else the user's own unless the run
  // is scripted (a test or a demonstration leaves the player's options alone). A first run
  // takes the window the stored settings remembered from before options had a file.
  void open(const std::string& file, bool scripted, const Settings& legacy);

  // Once a frame: a changed fullscreen flag or windowed size reaches the window.
  void apply(Window& window);
  // The window changed by itself (F11, the player resizing it): the options follow.
  void follow(Window& window);

  const OptionValues& values() const { return options_.values(); }

 private:
  PlayerOptions& options_;
  std::uint64_t applied_ = ~std::uint64_t{0};
};

}  // namespace sv::desktop
