#pragma once
// `savanna play` in a window: opens it, loads the first scene, and runs the frame loop with
// real time, real input, drawing, interface and sound. With a script it runs the script's
// inputs and calls at a fixed frame time (like a headless run, but drawn) and can save the
// last frame as a PNG.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace sv {

class World;
class Settings;

namespace desktop {

struct DesktopOptions {
  std::string scene = "demo";
  bool fullscreen = false, windowed = false;  // neither: as last time
  int width = 0, height = 0;                  // 0: as last time, else 1280 x 720
  std::string profileDir;                     // where the stored settings live; empty: the user's data folder
  std::string settingsFile;                   // the settings file itself (wins over profileDir)
  std::string optionsFile;                    // the player's options; empty: the user's own (none when scripted)
  std::string contentDir;
  std::string script;
  long long frames = -1;  // stop after this many frames (when >= 0)
  long long seed = -1;
  std::string screenshot;  // PNG of the last frame
  bool hidden = false;     // tests: a window nobody sees
  // Hands the opened store to the game's world and returns the one the game now uses, so
  // the window's own keys land in the same file without a second connection to it.
  std::function<Settings&(World&, Settings&&)> adoptSettings;
};

// Stored-settings keys of the desktop game. The window keys are only read, once, into the
// player's options file when it is first made.
inline constexpr std::string_view kWindowWidthKey = "desktop.windowWidth";
inline constexpr std::string_view kWindowHeightKey = "desktop.windowHeight";
inline constexpr std::string_view kFullscreenKey = "desktop.fullscreen";
inline constexpr std::string_view kVolumeKey = "desktop.volume";  // percent, 0..100
// 1: the sun casts shadows, 0: none; absent: on unless the drawing is done in software
inline constexpr std::string_view kShadowsKey = "desktop.shadows";

// "1280x720" (also with X or a blank around the x); sizes from 160 to 16384.
bool parseWindowSize(std::string_view text, int& width, int& height);

// The settings file for a profile folder ("" gives the user's default).
std::string settingsPathFor(const std::string& profileDir);

struct DesktopRun {
  bool noDisplay = false;  // no window could be opened; nothing ran
  int exitCode = 0;
};

DesktopRun runDesktop(const DesktopOptions& options, std::ostream& out);

}  // namespace desktop
}  // namespace sv
