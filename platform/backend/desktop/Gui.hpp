#pragma once
// Dear ImGui on the window: its SDL and OpenGL 3 backends (both shipped in Debian's
// libimgui-dev) and the interface's fonts. Text must stay crisp at any size, and a font
// scaled up from a small bitmap blurs, so DejaVu Sans (regular and bold) is baked once at a
// ladder of pixel sizes and each text is drawn from the nearest size at or above its own,
// scaled down a little; the built-in font when DejaVu is missing.
#include <string>
#include <vector>

union SDL_Event;
struct ImFont;

namespace sv::desktop {

class Window;

// DejaVu Sans from fonts-dejavu-core (bold: DejaVu Sans Bold); empty when it is not installed.
std::string defaultFontPath(bool bold = false);
// Pixel height of interface text, when a text names no size, for a window this many pixels tall.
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
  // Starts the interface frame; drawing into ImGui's draw lists may follow.
  void beginFrame(int drawableHeight);
  // Draws what the frame built.
  void endFrame();
  bool ready() const { return ready_; }
  bool usingTrueType() const { return trueType_; }
  // The default text height for the current window.
  float fontSize() const { return fontSize_; }
  // The baked face to draw text of this pixel height with: the smallest at or above it (the
  // largest for bigger text). Never nullptr once init succeeded.
  ImFont* face(float pixels, bool bold = false) const;
  // The baked pixel heights, smallest first.
  static const std::vector<float>& ladder();

 private:
  void buildFonts();
  bool ready_ = false;
  bool trueType_ = false;
  float fontSize_ = 18.f;
  std::vector<ImFont*> regular_, bold_;
};

}  // namespace sv::desktop
