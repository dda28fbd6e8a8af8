/*
 * Carries options between their file, the window and the pointer. apply() pushes option changes to
 * the window and follow() pulls window changes back; both record the revision they handled, which
 * stops a change from bouncing between the two.
 */
#include "platform/backend/desktop/OptionsBridge.hpp"

#include <filesystem>
#include <system_error>

#include "platform/backend/desktop/DesktopGame.hpp"
#include "platform/backend/desktop/Window.hpp"
#include "platform/storage/Settings.hpp"

namespace sv::desktop {

Vec2 lookTravel(Vec2 aim, const OptionValues& options) {
  const float s = options.mouseSensitivity;
  return {aim.x * s, (options.invertLook ? -aim.y : aim.y) * s};
}

void OptionsBridge::open(const std::string& file, bool scripted, const Settings& legacy) {
  std::filesystem::path path = file;
  if (path.empty() && !scripted) path = PlayerOptions::defaultFile();
  if (path.empty()) return;
  std::error_code ec;
  // Asked before useFile(), so it tells what the disk held at the start.
  const bool first = !std::filesystem::exists(path, ec);
  options_.useFile(path);
  if (!first || !legacy.hasKey(kWindowWidthKey)) return;
  OptionValues v = options_.values();
  v.windowWidth = legacy.getInt(kWindowWidthKey, v.windowWidth);
  v.windowHeight = legacy.getInt(kWindowHeightKey, v.windowHeight);
  v.fullscreen = legacy.getInt(kFullscreenKey, 0) != 0;
  options_.set(v);
}

void OptionsBridge::apply(Window& window) {
  // applied_ starts at the largest value, so the first call normally goes through.
  if (options_.revision() == applied_) return;
  applied_ = options_.revision();
  const OptionValues& v = options_.values();
  if (window.fullscreen() != v.fullscreen) window.setFullscreen(v.fullscreen);
  if (!v.fullscreen) {
    int w = 0, h = 0;
    window.windowSize(w, h);
    if (w != v.windowWidth || h != v.windowHeight) window.setSize(v.windowWidth, v.windowHeight);
  }
}

void OptionsBridge::follow(Window& window) {
  OptionValues v = options_.values();
  v.fullscreen = window.fullscreen();
  // In fullscreen the stored windowed size is kept for the return.
  if (!v.fullscreen) window.windowSize(v.windowWidth, v.windowHeight);
  options_.set(v);
  // Read after set(), so apply() sees nothing new.
  applied_ = options_.revision();
}

}  // namespace sv::desktop
