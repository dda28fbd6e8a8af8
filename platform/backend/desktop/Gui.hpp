#pragma once
// Dear ImGui on the window: its SDL and OpenGL 3 backends (both shipped in Debian's
// libimgui-dev) and a TrueType font that is rebuilt for the window's height so text stays
// crisp at any size; the built-in font when the TrueType one is missing.
#include <string>

union SDL_Event;

namespace sv::desktop {

class Window;

// DejaVu Sans from fonts-dejavu-core; empty when it is not installed.
std::string defaultFontPath();
// Pixel height of interface text for a window this many pixels tall.
float fontSizeFor(int drawableHeight);

class Gui {
 public:
  Gui() = default;
  ~Gui();
  Gui(const Gui&) = delete;
  Gui& operator=(const Gui&) = delete;

  bool init(Window& window, std::string& error);
  // Feeds an event; true when the interface takes the mouse or keyboard for it.
  bool handle(const SDL_Event& e);
  bool wantsMouse() const;
  // Starts the interface frame (re-making the font first when the height changed).
  void beginFrame(int drawableHeight);
  // Draws what the frame built.
  void endFrame();
  bool usingTrueType() const { return trueType_; }
  float fontSize() const { return fontSize_; }

 private:
  void buildFont(float size);
  bool ready_ = false;
  bool trueType_ = false;
  float fontSize_ = 0.f;
  std::string fontPath_;
};

}  // namespace sv::desktop
