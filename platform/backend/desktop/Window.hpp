#pragma once
// The game's window with its OpenGL 3.3 core context, through SDL. One per process.
#include <memory>
#include <string>

struct SDL_Window;

namespace sv::desktop {

// Whether a display server is there to open a window on ($DISPLAY or $WAYLAND_DISPLAY).
bool displayAvailable();

struct WindowConfig {
  int width = 1280, height = 720;
  bool fullscreen = false;  // desktop-sized borderless fullscreen
  bool hidden = false;      // tests draw into a window nobody sees
  bool vsync = true;
  std::string title = "Savanna";
};

class Window {
 public:
  // The smallest window the player can drag it to.
  static constexpr int kMinWidth = 640, kMinHeight = 360;
  // Starts SDL's video, audio and game-controller parts and opens the window; nullptr with
  // the reason when there is no display or no GL 3.3 core context.
  static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  void* glContext() const { return context_; }
  // Size of the drawing surface in pixels, and of the window in screen units (the same
  // except on high-density displays).
  void drawableSize(int& w, int& h) const;
  void windowSize(int& w, int& h) const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  // The windowed size in screen units (kept for when fullscreen ends).
  void setSize(int width, int height);
  void swap();
  // "renderer / version" of the context, for the log.
  std::string glDescription() const;

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace sv::desktop
